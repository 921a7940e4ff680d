/*
 * Runs a modal dialog for opening a file, starting from FileName, and changes FileName only when
 * the user accepts a choice.
 */
#include "platform/toolkit/open_dialog.h"

#include "form_window.h"
#include "platform/toolkit/form.h"
#include "text_conversion.h"

#include <QFileDialog>

namespace {

QWidget* OwnerWindow(const TComponent* owner)
{
    const auto* form = dynamic_cast<const TForm*>(owner);
    // No owner, or one that is not a form, leaves the dialog without a parent.
    return form ? &form->Window() : nullptr;
}

}  // namespace

TOpenDialog::TOpenDialog(TComponent* Owner) : TComponent(Owner) {}

bool TOpenDialog::Execute()
{
    QFileDialog dialog(OwnerWindow(Owner()));
    // AnyFile also accepts a name that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!FileName.empty())
        dialog.selectFile(FileNameToQString(FileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FileName = QStringToFileName(dialog.selectedFiles().constFirst());
    return true;
}

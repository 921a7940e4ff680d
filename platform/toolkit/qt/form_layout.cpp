#include "form_layout.h"

#include "control_impl.h"
#include "form_scaling.h"
#include "form_window.h"
#include "layout_appearance.h"
#include "platform/toolkit/button.h"
#include "platform/toolkit/form.h"
#include "platform/toolkit/label.h"
#include "platform/toolkit/open_dialog.h"
#include "platform/toolkit/stored_layout.h"
#include "text_conversion.h"

#include <QFile>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The component classes that a layout may name, made by their class name; a form class
// itself is never made from here.
template <class T>
TComponent* Create(TComponent& owner)
{
    return new T(&owner);
}

using TFactory = TComponent* (*)(TComponent& owner);

const std::map<std::string, TFactory>& Factories()
{
    static const std::map<std::string, TFactory> factories = {
        {"TButton", Create<TButton>},
        {"TLabel", Create<TLabel>},
        {"TOpenDialog", Create<TOpenDialog>},
    };
    return factories;
}

// A new component of that class owned by owner, or null for a class that is not known.
TComponent* CreateComponentOfClass(const std::string& className, TComponent& owner)
{
    const auto found = Factories().find(className);
    return found == Factories().end() ? nullptr : found->second(owner);
}

struct TTabStop {
    int Order;
    QWidget* Widget;
};

// Captions are stored as Unicode; the program holds all its text in the locale's 8-bit form.
std::string LocaleText(const std::string& utf8) { return QStringToText(QString::fromStdString(utf8)); }

std::string ReadLayoutResource(const std::string& layoutName)
{
    QFile file(QStringLiteral(":/layouts/") + QString::fromStdString(layoutName));
    if (!file.open(QIODevice::ReadOnly))
        FailLayout(layoutName, "it is not among the program's resources");
    return file.readAll().toStdString();
}

class TLayoutBuilder {
public:
    TLayoutBuilder(TForm& form, const std::string& layoutName) : form_(form), layoutName_(layoutName) {}

    void Build(const TStoredLayout& layout)
    {
        BuildWindow(layout);
        for (const TLayoutChild& child : layout.Children)
            BuildChild(child);
        ScaleFormControls(form_.Window(), form_.Components(), layout.TextHeight);
        ChainTabOrder();
        ApplySystemStyle(form_.Window());
    }

private:
    void BuildWindow(const TStoredLayout& layout)
    {
        form_.SetName(layout.Name);
        TFormWindow& window = form_.Window();
        ApplySystemPalette(window);
        if (layout.Caption)
            window.setWindowTitle(QString::fromStdString(*layout.Caption));
        if (layout.Color)
            ApplyLayoutColor(window, QPalette::Window, *layout.Color);
        if (layout.Font)
            ApplyLayoutFont(window, *layout.Font);
        const TLayoutBounds& bounds = layout.Bounds;
        window.SetOuterGeometry(QRect(bounds.Left, bounds.Top, bounds.Width, bounds.Height));
    }

    void BuildChild(const TLayoutChild& layout)
    {
        TComponent* component = CreateComponentOfClass(layout.ClassName, form_);
        if (!component)
            FailLayout(layoutName_, layout.Name + " is of the unknown class " + layout.ClassName);
        component->SetName(layout.Name);
        auto* label = dynamic_cast<TLabel*>(component);
        auto* button = dynamic_cast<TButton*>(component);
        auto* control = dynamic_cast<TControl*>(component);
        if (control) {
            form_.Window().AddControl(*control->Impl().Widget);
            const TLayoutBounds& bounds = layout.Bounds;
            control->SetBounds(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
            // A Qt widget has its parent's font until it is given its own.
            if (layout.Font)
                ApplyLayoutFont(*control->Impl().Widget, *layout.Font);
        }
        if (layout.Caption && label)
            label->SetCaption(LocaleText(*layout.Caption));
        if (layout.Caption && button)
            button->SetCaption(LocaleText(*layout.Caption));
        if (layout.TabOrder && button)
            tabStops_.push_back({*layout.TabOrder, button->Impl().Widget});
        if (layout.OnClick && button)
            button->OnClick = Handler(*layout.OnClick, layout.Name + ".OnClick");
    }

    TNotifyEvent Handler(const std::string& handlerName, const std::string& where) const
    {
        const TNotifyEvent* handler = form_.FindHandler(handlerName);
        if (!handler)
            FailLayout(layoutName_, where + " names " + handlerName + ", which " + form_.Name() + " does not publish");
        return *handler;
    }

    void ChainTabOrder()
    {
        if (tabStops_.empty())
            return;
        std::stable_sort(tabStops_.begin(), tabStops_.end(),
                         [](const TTabStop& a, const TTabStop& b) { return a.Order < b.Order; });
        for (std::size_t i = 1; i < tabStops_.size(); ++i)
            QWidget::setTabOrder(tabStops_[i - 1].Widget, tabStops_[i].Widget);
        // The first control in tab order has the focus when the window is first activated.
        tabStops_.front().Widget->setFocus();
    }

    TForm& form_;
    const std::string layoutName_;
    std::vector<TTabStop> tabStops_;
};

}  // namespace

// A form's own way to its layout lives here, with the builder, so that the form itself knows
// nothing of reading layouts and the builder stands above the form it builds.
void TForm::LoadLayout(const std::string& resourceName)
{
    BuildFormFromLayout(*this, resourceName, ReadLayoutResource(resourceName));
}

void BuildFormFromLayout(TForm& form, const std::string& layoutName, const std::string& jsonText)
{
    TLayoutBuilder(form, layoutName).Build(ReadStoredLayout(layoutName, jsonText));
}

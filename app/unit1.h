#pragma once

// The program's one window: the red caption "Файло:", the chosen path in large blue letters
// and the buttons "Выбор файла" (choose the file) and "Заменить" (convert it). Its look comes
// from the stored layout TForm1; this class only publishes the two click handlers and binds
// its members to the layout's components. It keeps no state of its own beyond them.

#include "platform/toolkit/button.h"
#include "platform/toolkit/form.h"
#include "platform/toolkit/label.h"
#include "platform/toolkit/open_dialog.h"

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* Owner);

    TOpenDialog* OpenDialog1 = nullptr;
    TButton* Button2 = nullptr;
    TLabel* Label1 = nullptr;
    TButton* Button1 = nullptr;
    TLabel* Label2 = nullptr;

    // Runs the open-file dialog and shows and keeps its file name, also after a cancel.
    void Button2Click(TObject* Sender);

    // Converts the chosen file and closes the window, which ends the program.
    void Button1Click(TObject* Sender);
};

extern TForm1* Form1;

#include "unit1.h"

#include "conversion/conversion_run.h"
#include "conversion/conversion_state.h"

TForm1* Form1 = nullptr;

TForm1::TForm1(TComponent* Owner) : TForm(Owner)
{
    PublishHandler("Button2Click", &TForm1::Button2Click);
    PublishHandler("Button1Click", &TForm1::Button1Click);
    LoadLayout("TForm1");
    BindComponent(OpenDialog1, "OpenDialog1");
    BindComponent(Button2, "Button2");
    BindComponent(Label1, "Label1");
    BindComponent(Button1, "Button1");
    BindComponent(Label2, "Label2");
}

void TForm1::Button2Click(TObject*)
{
    // The result is not looked at: after a cancel the dialog still holds the previous name.
    OpenDialog1->Execute();
    Label1->SetCaption(OpenDialog1->FileName);
    ChosenFileName = OpenDialog1->FileName;
}

void TForm1::Button1Click(TObject*)
{
    ConvertChosenFile();
    Close();
}

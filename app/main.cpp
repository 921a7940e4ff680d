// The start block: initialize the application, create the main window TForm1 into Form1 and
// run until it is closed. It handles no failure itself; the frame around it reports one that
// stops the start and ends with exit code 1, and a closed main window ends with 0.

#include "app/unit1.h"
#include "platform/toolkit/application.h"
#include "platform/toolkit/program_start.h"

namespace {

void StartBlock()
{
    Application->Initialize();
    Application->CreateForm(Form1);
    Application->Run();
}

}  // namespace

int main(int argc, char* argv[]) { return RunProgram(argc, argv, StartBlock); }

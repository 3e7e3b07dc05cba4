#include <QApplication>

#include "Application.h"
#include "Unit1.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    corvalen::app::prepareApplication();
    corvalen::app::TForm1 Form1;
    Form1.show();
    return application.exec();
}

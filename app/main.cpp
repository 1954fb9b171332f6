// Camlyn: pictures and videos from USB webcams and digital microscopes.
#include "CamlynApp.h"

#include <QtWidgets/QApplication>

#include <gst/gst.h>

int main(int argc, char** argv)
{
    gst_init(&argc, &argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Camlyn");
    QApplication::setOrganizationName("Zorvo");
    QApplication::setQuitOnLastWindowClosed(false);

    camlyn::CCamlynApp camlyn;
    if (!camlyn.InitInstance())
        return 1;
    QApplication::exec();
    return camlyn.ExitInstance();
}

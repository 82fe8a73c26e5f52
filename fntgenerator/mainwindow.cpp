#include "mainwindow.h"

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(tr("Korva Desk Font Generator"));
    resize(800, 600);
}

MainWindow::~MainWindow() = default;

#include "ui/window_helper.h"

#include <QVariant>
#include <QWindow>

bool WindowHelper::startSystemMove(QWindow *window) const
{
    return window && window->startSystemMove();
}

void WindowHelper::showWithoutActivating(QWindow *window) const
{
    if (window == nullptr)
        return;
    // Read by the platform plugin when the window is mapped: on X11 it marks
    // the window as not asking for the focus (a user time of 0).
    window->setProperty("_q_showWithoutActivating", true);
    window->show();
}

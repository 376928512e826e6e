#include "ui/window_helper.h"

#include <QWindow>

bool WindowHelper::startSystemMove(QWindow *window) const
{
    return window && window->startSystemMove();
}

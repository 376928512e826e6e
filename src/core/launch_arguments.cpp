/*
 * Finds the auto-start switch on a command line, ignoring case, and builds a restart's arguments
 * from it.
 */
#include "core/launch_arguments.h"

#include <algorithm>

namespace {

bool isAutoStartSwitch(const QString &argument)
{
    return argument.compare(QLatin1String(LaunchArguments::kAutoStartSwitch), Qt::CaseInsensitive) == 0;
}

} // namespace

bool LaunchArguments::isAutoStart(const QStringList &arguments)
{
    return std::any_of(arguments.cbegin(), arguments.cend(), isAutoStartSwitch);
}

QStringList LaunchArguments::restartArguments(const QStringList &arguments, bool autoStart)
{
    // ["/usr/bin/app", "-AutoStart", "x"] with autoStart set gives ["x"]. An empty list gives an
    // empty result.
    QStringList result = arguments.mid(1);
    if (autoStart)
        result.erase(std::remove_if(result.begin(), result.end(), isAutoStartSwitch), result.end());
    return result;
}

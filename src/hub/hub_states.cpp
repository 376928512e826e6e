/*
 * Registers the HubState namespace's enums with QML under the given module version.
 */
#include "hub/hub_states.h"

#include <QtQml>

void HubState::registerQmlType(const char *uri, int major, int minor)
{
    qmlRegisterUncreatableMetaObject(HubState::staticMetaObject, uri, major, minor, "HubState",
        QStringLiteral("HubState holds names only"));
}

#include "qml_fakes.h"

#include "ui/tobrin_module.h"

QmlFakes::QmlFakes(const QString &locale)
    : appInfo(locale)
{
}

void QmlFakes::registerModule()
{
    // Every test file has an engine of its own, and each must see the same
    // fakes.
    TobrinModule::registerTypes(
        TobrinModule::parts<FakeNetworkCB>(&appInfo, &settings, &hub, TobrinModule::Engines::Many));
}

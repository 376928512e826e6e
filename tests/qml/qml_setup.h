#pragma once

#include "qml_fakes.h"

#include <QObject>
#include <QTemporaryDir>

#include <memory>

class QQmlEngine;
class TestHarness;

// Prepares every QML test: the kit installed, the module Tobrin registered
// with fakes of the hub and the application singletons, the screen image
// provider, and URL opening captured.
class QmlSetup : public QObject {
    Q_OBJECT
public:
    QmlSetup();
    ~QmlSetup() override;

public slots:
    void applicationAvailable();
    void qmlEngineAvailable(QQmlEngine *engine);

private:
    QTemporaryDir m_dir;
    QmlFakes m_fakes;
    std::unique_ptr<TestHarness> m_harness;
};

/*
 * Keeps at most one GlobalShortcut for the OCR key, rebuilt on every switchOcrTrans call, and
 * forwards its activated signal.
 */
#include "platform/ocr_shortcut_switch.h"

#include "platform/global_shortcut.h"

#include <QKeySequence>

namespace pellaro::platform {

OcrShortcutSwitch::OcrShortcutSwitch(QObject *parent, ShortcutGrabber *grabber)
    : QObject(parent)
    , grabber_(grabber)
{
}

OcrShortcutSwitch::~OcrShortcutSwitch() = default;

bool OcrShortcutSwitch::switchOcrTrans(bool on, const QStringList &keyNames)
{
    // Released first, so no old shortcut survives a failed switch-on, and the previous grab is
    // gone before the new one is tried.
    release();
    if (!on)
        return true;
    const QKeySequence sequence(keyNames.join(QLatin1Char('+')), QKeySequence::NativeText);
    auto shortcut = std::make_unique<GlobalShortcut>(sequence, nullptr, grabber_);
    connect(shortcut.get(), &GlobalShortcut::activated, this, &OcrShortcutSwitch::activated);
    // On failure the unique_ptr destroys the unregistered shortcut at return.
    if (!shortcut->setRegistered(true))
        return false;
    shortcut_ = std::move(shortcut);
    return true;
}

void OcrShortcutSwitch::release()
{
    shortcut_.reset();
}

} // namespace pellaro::platform

#pragma once

// One read/write/notify property of a QObject that QML binds to: the
// Q_PROPERTY line, the getter, the setter, the change signal `<name>Changed`
// and the member `<name>_`, all from one line.  The setter assigns and signals
// only on a real change (variants and lists compare as a whole).  Trailing
// arguments are the member's initial value.  moc expands the macro, so the
// property and its signal take their place in the meta-object in the order of
// the lines.  Leaves the class in its private section.
#define PELLARO_PROPERTY(Type, name, ...)                                                                    \
    Q_PROPERTY(Type name READ name WRITE set_##name NOTIFY name##Changed)                                    \
public:                                                                                                      \
    Type name() const                                                                                        \
    {                                                                                                        \
        return name##_;                                                                                      \
    }                                                                                                        \
    void set_##name(const Type &value)                                                                       \
    {                                                                                                        \
        if (name##_ == value)                                                                                \
            return;                                                                                          \
        name##_ = value;                                                                                     \
        emit name##Changed();                                                                                \
    }                                                                                                        \
    Q_SIGNAL void name##Changed();                                                                           \
                                                                                                             \
private:                                                                                                     \
    Type name##_ { __VA_ARGS__ };

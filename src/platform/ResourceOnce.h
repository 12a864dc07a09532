#pragma once

#include <QtGlobal>

// Registers the resource file `name`.qrc of a static library the first time it runs. Referencing the
// initialiser also keeps the linker from dropping the file. Use it in a function of the global
// namespace (a member of a class of the global namespace will do), as Q_INIT_RESOURCE requires.
#define VESTARO_INIT_RESOURCE_ONCE(name)                                                                               \
    do {                                                                                                               \
        static const bool vestaroResourceDone = [] {                                                                   \
            Q_INIT_RESOURCE(name);                                                                                     \
            return true;                                                                                               \
        }();                                                                                                           \
        Q_UNUSED(vestaroResourceDone);                                                                                 \
    } while (false)

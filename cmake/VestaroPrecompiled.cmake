# Precompiled Qt headers, one per layer, compiled once by a small target of the layer's own and reused by
# every target of the layer.
#
# Only Qt and standard headers go in: a header of ours would rebuild every file of the layer on each
# change. The lists hold what most files of the layer include, directly or through our headers; a
# larger header costs more to load in every file than it saves.
#
# The compiler uses a precompiled header only where every macro defined when it was compiled is defined
# alike, and no macro the headers read differs. So the layer's own target defines only what all its
# users define (Qt's QT_<MODULE>_LIB of the modules below, the shared warnings' VESTARO_VERSION),
# libraries go without CMake's <target>_EXPORTS (nothing of ours reads it), and a target that defines
# macros other than VESTARO_* ones compiles without: Qt's headers may read them, and one file does not
# repay a header of its own.

set(VESTARO_PCH_CORE
    <algorithm> <functional> <memory> <optional>
    <QByteArray> <QDateTime> <QDebug> <QDir> <QFile> <QHash> <QJsonArray> <QJsonDocument>
    <QJsonObject> <QJsonValue> <QList> <QNetworkReply> <QObject> <QPointer> <QSet> <QString>
    <QStringList> <QTimer> <QUrl> <QVariant>)
set(VESTARO_PCH_CORE_QT Qt6::Core Qt6::Network)
set(VESTARO_PCH_WIDGETS ${VESTARO_PCH_CORE}
    <QAbstractButton> <QApplication> <QColor> <QEvent> <QLabel> <QMouseEvent> <QPainter>
    <QPainterPath> <QScrollBar> <QWidget>)
set(VESTARO_PCH_WIDGETS_QT Qt6::Widgets Qt6::Network)
set(VESTARO_PCH_TEST ${VESTARO_PCH_WIDGETS} <QtTest> <QSignalSpy>)
set(VESTARO_PCH_TEST_QT Qt6::Test Qt6::Widgets Qt6::Network)

option(VESTARO_PRECOMPILED_HEADERS "Compile each layer's Qt headers once" ON)

# vestaro_precompile_headers(<layer> <targets...>): the targets use the layer's precompiled header
# (VESTARO_PCH_<layer>). Called once every target has its definitions.
function(vestaro_precompile_headers layer)
    if(NOT VESTARO_PRECOMPILED_HEADERS)
        return()
    endif()
    string(TOLOWER "vestaro_pch_${layer}" donor)
    if(NOT TARGET ${donor})
        set(source "${PROJECT_BINARY_DIR}/${donor}.cpp")
        file(CONFIGURE OUTPUT "${source}" CONTENT "// The ${layer} layer's precompiled header is compiled for this file.\n")
        add_library(${donor} OBJECT "${source}")
        set_target_properties(${donor} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
        target_link_libraries(${donor} PRIVATE ${VESTARO_PCH_${layer}_QT} vestaro_warnings)
        target_precompile_headers(${donor} PRIVATE ${VESTARO_PCH_${layer}})
    endif()
    foreach(target IN LISTS ARGN)
        get_target_property(definitions ${target} COMPILE_DEFINITIONS)
        if(definitions)
            list(FILTER definitions EXCLUDE REGEX "^VESTARO_")
            if(definitions)
                continue()
            endif()
        endif()
        set_target_properties(${target} PROPERTIES DEFINE_SYMBOL "" PRECOMPILE_HEADERS_REUSE_FROM ${donor})
    endforeach()
endfunction()

#pragma once

#include "platform/ui/TextField.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QtTest>

// Replaces the field's text as the user would: a tap, select all, then the new text committed through the
// input method (so Chinese goes as typed), or deleted for "".
inline void typeInto(TextField* field, const QString& text)
{
    QTest::mouseClick(field, Qt::LeftButton);
    QVERIFY(field->isFirstResponder());
    field->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(field, Qt::Key_Backspace);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(field, &commit);
}

#pragma once

#include <QString>

class TextField;

// Told of a text field's editing and asked before each change. Held without ownership; every operation
// is optional.
class TextFieldDelegate
{
public:
    virtual ~TextFieldDelegate() = default;

    virtual bool shouldBeginEditing(TextField* field)
    {
        (void)field;
        return true;
    }
    virtual void didBeginEditing(TextField* field) { (void)field; }
    virtual void didEndEditing(TextField* field) { (void)field; }
    // Asked before every edit the user makes: replace `length` characters at `start` with `replacement`.
    // Positions count UTF-16 units of the text before the edit. The delegate may set the field's text
    // itself during the call; that text then stands and the edit is dropped.
    virtual bool shouldChangeCharacters(TextField* field, int start, int length, const QString& replacement)
    {
        (void)field;
        (void)start;
        (void)length;
        (void)replacement;
        return true;
    }
    // The return key; the field does nothing else on it.
    virtual bool shouldReturn(TextField* field)
    {
        (void)field;
        return true;
    }
    // The clear button.
    virtual bool shouldClear(TextField* field)
    {
        (void)field;
        return true;
    }
};

#pragma once

class GuideIntroPanel;
class GuideIntroView;

// Hears a GuideIntroView: a swipe that brought another page into view, and the end of the
// introduction. Both operations are optional. Held without ownership.
class GuideIntroDelegate
{
public:
    virtual ~GuideIntroDelegate() = default;
    // Another page now shows.
    virtual void introduction(GuideIntroView* introduction, GuideIntroPanel* panel, int index)
    {
        (void)introduction;
        (void)panel;
        (void)index;
    }
    // The user ended the introduction; type GuideIntroView::FinishTypeSkipButton for the start button.
    virtual void introduction(GuideIntroView* introduction, int finishType)
    {
        (void)introduction;
        (void)finishType;
    }
};

#pragma once

class ScrollView;

// Hears a scroll view move. During a drag: scrollViewWillBeginDragging, scrollViewDidScroll for each
// move, scrollViewDidEndDragging; when the release leaves the content to settle (a paging view going
// to its page, content pulled past an edge coming back, free content flinging on), scrollViewDidScroll
// for each frame of the way and scrollViewDidEndDecelerating once it rests (not when a touch stopped
// it first). Every operation is optional. Held without ownership.
class ScrollViewDelegate
{
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* scrollView) { (void)scrollView; }
    virtual void scrollViewWillBeginDragging(ScrollView* scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndDragging(ScrollView* scrollView, bool willDecelerate)
    {
        (void)scrollView;
        (void)willDecelerate;
    }
    virtual void scrollViewDidEndDecelerating(ScrollView* scrollView) { (void)scrollView; }
    // A finger went down on the view or inside it, before the view stops whatever moves its content;
    // and that finger is up again, after it dragged or not.
    virtual void scrollViewWillBeginTouch(ScrollView* scrollView) { (void)scrollView; }
    virtual void scrollViewDidEndTouch(ScrollView* scrollView) { (void)scrollView; }
};

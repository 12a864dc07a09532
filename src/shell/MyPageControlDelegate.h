#pragma once

class MyPageControl;

// Hears taps on a MyPageControl's dots. Optional; held without ownership.
class MyPageControlDelegate
{
public:
    virtual ~MyPageControlDelegate() = default;
    virtual void pageControlDidStopAtIndex(int index) { (void)index; }
};

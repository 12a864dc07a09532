#pragma once

// Asked to try again when the user taps the loading view's failure or empty page.
class LoadingDelegate
{
public:
    virtual ~LoadingDelegate() = default;
    virtual void retryRequsetByRouterNet() = 0;
};

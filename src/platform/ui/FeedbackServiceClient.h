#pragma once

#include <QMap>
#include <QString>

#include <functional>
#include <memory>

class ViewController;

// Stand-in for the vendor's feedback library, with the calls the app makes of it. The vendor's screen
// is a conversation with the maker's service; ours is a plain page with the input line only, and
// nothing typed there goes anywhere. A client keeps what it was given, for tests to read.
class FeedbackServiceClient final
{
public:
    using Texts = QMap<QString, QString>;
    // The feedback screen, or null when the service has none to give.
    using Completion = std::function<void(std::shared_ptr<ViewController>)>;

    explicit FeedbackServiceClient(const QString& appKey);

    // What the environment means is the service's business; the app passes it on.
    void setEnvironment(int environment);
    // Shown to the service beside each message (account, time).
    void setExtraInfo(const Texts& info);
    // The screen's look: "chatInputPlaceholder" is the input line's placeholder; the others are kept.
    void setInterfaceSettings(const Texts& settings);

    // Hands the screen to completion on the GUI thread, on a later turn of the event loop, as the
    // vendor's library does after asking its service.
    void makeFeedbackViewController(Completion completion);

    QString appKey() const { return m_appKey; }
    int environment() const { return m_environment; }
    Texts extraInfo() const { return m_extraInfo; }
    Texts interfaceSettings() const { return m_interfaceSettings; }

    // Tests: whether clients hand back a screen (true until reset).
    static void setAvailable(bool available);
    static void reset();

private:
    QString m_appKey;
    int m_environment = 0;
    Texts m_extraInfo;
    Texts m_interfaceSettings;
};

/*
 * Keeps the key and the settings it is given and, on request, queues onto the application's event
 * loop a call that hands back a page, or null while the flag shared by every client says the
 * service is unavailable. The page shows a grey note at the top and, pushed to the bottom by a
 * stretch, a text field with the placeholder taken from the interface settings. setAvailable
 * changes the flag for every client, and reset puts it back to true.
 */
#include "FeedbackServiceClient.h"

#include "SystemFont.h"
#include "TextField.h"
#include "ViewController.h"

#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Shared by every client. It is read when makeFeedbackViewController is called, not when the
// queued call runs.
bool g_available = true;

// The page that stands for the service's conversation screen.
class FeedbackStandInViewController final : public ViewController
{
public:
    explicit FeedbackStandInViewController(QString placeholder)
        : m_placeholder(std::move(placeholder))
    { }

protected:
    void viewDidLoad() override
    {
        QWidget* root = view();
        root->setObjectName(QStringLiteral("feedbackView"));
        root->setAutoFillBackground(true);
        QPalette palette = root->palette();
        palette.setColor(QPalette::Window, QColor(246, 246, 246));
        root->setPalette(palette);

        auto* layout = new QVBoxLayout(root);
        layout->setContentsMargins(10, 10, 10, 10);
        auto* note = new QLabel(QStringLiteral("意见反馈服务的演示页面"), root);
        note->setObjectName(QStringLiteral("feedbackNote"));
        note->setTextFormat(Qt::PlainText);
        note->setAlignment(Qt::AlignCenter);
        note->setFont(SystemFont::ofSize(12));
        QPalette grey = note->palette();
        grey.setColor(QPalette::WindowText, QColor(153, 153, 153));
        note->setPalette(grey);
        layout->addWidget(note);
        // The stretch takes the spare height, so the note stays at the top and the input line sits
        // at the bottom.
        layout->addStretch(1);

        auto* input = new TextField(root);
        input->setObjectName(QStringLiteral("feedbackInput"));
        input->setPlaceholderText(m_placeholder);
        input->setFixedHeight(40);
        input->setTextMargins(8, 0, 8, 0);
        layout->addWidget(input);
    }

private:
    QString m_placeholder;
};

} // namespace

FeedbackServiceClient::FeedbackServiceClient(const QString& appKey)
    : m_appKey(appKey)
{ }

void FeedbackServiceClient::setEnvironment(int environment)
{
    m_environment = environment;
}

void FeedbackServiceClient::setExtraInfo(const Texts& info)
{
    m_extraInfo = info;
}

void FeedbackServiceClient::setInterfaceSettings(const Texts& settings)
{
    m_interfaceSettings = settings;
}

void FeedbackServiceClient::makeFeedbackViewController(Completion completion)
{
    // With an empty completion nothing is queued and nothing is built.
    if (!completion)
        return;
    // Both values are copied now, so a setAvailable or setInterfaceSettings made before the queued
    // call runs does not change its answer.
    const bool available = g_available;
    // When the key is missing this is an empty string, and the field shows no placeholder.
    const QString placeholder = m_interfaceSettings.value(QStringLiteral("chatInputPlaceholder"));
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [completion = std::move(completion), available, placeholder] {
            // Each request builds a new page; the completion gets shared ownership of it.
            completion(available ? std::make_shared<FeedbackStandInViewController>(placeholder) : nullptr);
        },
        Qt::QueuedConnection);
}

void FeedbackServiceClient::setAvailable(bool available)
{
    g_available = available;
}

void FeedbackServiceClient::reset()
{
    g_available = true;
}

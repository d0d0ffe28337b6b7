/*
 * Turns the form's fields into one multipart body, and the server's JSON reply into an outcome.
 * The parts are gathered before the boundary is drawn, because it has to be checked against their
 * values. The reply goes through a chain of checks, and the first that settles the matter returns.
 */
#include "mainwindow/feedbackForm.h"

#include "app/jsonparse.h"
#include "app/jsonread.h"
#include "app/versionText.h"

#include <QList>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// The head's lines each end in CRLF; feedbackBody adds the blank line that parts head from value.
struct Part
{
    QByteArray head;
    QByteArray value;
};

Part textPart(const char* name, const QString& value)
{
    return {QByteArray("Content-Disposition: form-data; name=\"") + name +
                "\"\r\nContent-Type: text/plain; charset=UTF-8\r\n",
            value.toUtf8()};
}

QByteArray randomBoundary()
{
    QByteArray boundary("kelp-");
    // Each 32-bit number is padded to eight hex digits, so 0x1f gives 0000001f and the boundary is
    // always "kelp-" and 32 digits.
    for (int i = 0; i < 4; ++i)
        boundary += QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0');
    return boundary;
}

} // namespace

FeedbackBody feedbackBody(const FeedbackFields& fields)
{
    QList<Part> parts = {
        textPart("action", QStringLiteral("feedback.php")),
        textPart("platform", QStringLiteral("Lin")),
        textPart("version", kelpVersionText()),
        textPart("category", QString::number(fields.category)),
        textPart("contact", fields.contact),
    };
    if (fields.attachScreenshot)
        parts.append({"Content-Disposition: form-data; name=\"screenshot\"; filename=\"screenshot.png\"\r\n"
                      "Content-Type: image/png\r\n",
                      fields.screenshotPng});
    parts.append(textPart("message", fields.message));

    FeedbackBody body;
    do
        body.boundary = randomBoundary();
    // A value containing the boundary could be cut short by the reader, so another is drawn until
    // none does.
    while (std::any_of(parts.begin(), parts.end(),
                       [&](const Part& part) { return part.value.contains(body.boundary); }));
    for (const Part& part : parts)
        body.bytes += "--" + body.boundary + "\r\n" + part.head + "\r\n" + part.value + "\r\n";
    body.bytes += "--" + body.boundary + "--\r\n";
    return body;
}

FeedbackOutcome feedbackOutcome(const QByteArray& reply, QString& reason, QString& errors)
{
    Json::Value root;
    std::string readerErrors;
    if (!parseJson(reply.toStdString(), root, readerErrors, false)) {
        errors = QString::fromStdString(readerErrors);
        return FeedbackOutcome::NotJson;
    }
    const Json::Value& success = jsonMember(root, "success");
    if (success.isNull())
        return FeedbackOutcome::NoSuccessValue;
    // Only the string "yes" passes; a JSON true is Failed.
    if (!success.isString() || success.asString() != "yes")
        return FeedbackOutcome::Failed;
    // With success "yes", a null here means Received, "too long" gives Rejected with that reason,
    // and the number 1 gives Failed.
    const Json::Value& rejected = jsonMember(root, "rejected");
    if (rejected.isNull())
        return FeedbackOutcome::Received;
    if (!rejected.isString())
        return FeedbackOutcome::Failed;
    reason = QString::fromStdString(rejected.asString());
    return FeedbackOutcome::Rejected;
}

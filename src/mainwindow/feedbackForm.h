#ifndef FEEDBACKFORM_H
#define FEEDBACKFORM_H

#include <QByteArray>
#include <QString>

// What the feedback form posts, and how the server's answer reads.

struct FeedbackFields
{
    int category = 0;
    QString contact;
    QString message;
    // PNG bytes; sent only when attached, empty when the grab gave no image.
    bool attachScreenshot = false;
    QByteArray screenshotPng;
};

// A multipart/form-data body under a boundary that occurs in none of its
// parts; texts go as UTF-8.
struct FeedbackBody
{
    QByteArray boundary;
    QByteArray bytes;
};
FeedbackBody feedbackBody(const FeedbackFields& fields);

enum class FeedbackOutcome { NotJson, NoSuccessValue, Failed, Rejected, Received };

// The reply's verdict; reason holds the server's text for Rejected, errors
// the reader's messages for NotJson. A value of the wrong type is a failure.
FeedbackOutcome feedbackOutcome(const QByteArray& reply, QString& reason, QString& errors);

#endif

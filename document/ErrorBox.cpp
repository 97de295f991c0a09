/*
 * Builds a warning box whose text can wrap within long paths and names. The description is split
 * at white space into runs, long runs get invisible break points, and the box shows the result
 * while it keeps the description as it was given.
 */
#include "document/ErrorBox.h"

namespace tvx::document {

namespace {

constexpr QChar kZeroWidthSpace(0x200B);

void appendRun(QString& out, const QString& run)
{
    if (run.size() <= ErrorBox::kRunLength) {
        out += run;
        return;
    }
    // Counts from the last break, so a slash restarts it. A run of 70 characters without a slash
    // is broken after 32 and 64.
    int sinceBreak = 0;
    for (qsizetype i = 0; i < run.size(); ++i) {
        const QChar c = run.at(i);
        out += c;
        ++sinceBreak;
        // Never between the two halves of a character outside the basic plane.
        const bool inPair = c.isHighSurrogate() && i + 1 < run.size();
        // The last character gets no break after it, and a pair that straddles the limit delays
        // the break by one.
        if (!inPair && (c == QLatin1Char('/') || sinceBreak >= ErrorBox::kRunLength) && i + 1 < run.size()) {
            out += kZeroWidthSpace;
            sinceBreak = 0;
        }
    }
}

} // namespace

QString withBreakOpportunities(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / ErrorBox::kRunLength + 8);
    QString run;
    for (const QChar c : text) {
        if (c.isSpace()) {
            appendRun(out, run);
            run.clear();
            out += c;
        } else {
            run += c;
        }
    }
    // The text need not end in white space; this adds its last run.
    appendRun(out, run);
    return out;
}

ErrorBox::ErrorBox(const QString& title, const QString& description, QWidget* parent)
    : QMessageBox(QMessageBox::Warning, title, withBreakOpportunities(description), QMessageBox::Ok, parent),
      mDescription(description)
{}

ErrorBox* ErrorBox::present(const QString& title, const QString& description, QWidget* parent)
{
    auto* box = new ErrorBox(title, description, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (parent)
        box->setWindowModality(Qt::WindowModal);
    box->open();
    // open() returns at once, so the pointer is good only until the box is closed.
    return box;
}

} // namespace tvx::document

#pragma once
// The message box that tells the user of an error, window-modal on the window it belongs to.
// A long path or name has no space to wrap at: the box would grow wider than the window and
// the screen would cut the name. The shown text gets break opportunities (zero-width spaces)
// after each "/" and in every long run without a space, so it wraps inside a box of the
// usual width.

#include <QMessageBox>
#include <QString>

namespace tvx::document {

// text with a zero-width space after each "/" and after every kRunLength characters of
// each run of more than kRunLength characters without white space; shorter runs unchanged.
QString withBreakOpportunities(const QString& text);

class ErrorBox : public QMessageBox {
    Q_OBJECT
public:
    static constexpr int kRunLength = 32;

    ErrorBox(const QString& title, const QString& description, QWidget* parent = nullptr);
    QString description() const { return mDescription; }

    // Opens a box that deletes itself once closed, window-modal on parent when there is one.
    static ErrorBox* present(const QString& title, const QString& description, QWidget* parent);

private:
    QString mDescription;
};

} // namespace tvx::document

#pragma once

#include <QValidator>

class QLineEdit;

namespace tarnellcd {

// A field's maximum length as the form's edit controls had it: it limits
// typing and pasting only, a paste cut to what fits. (QLineEdit's own
// maxLength also cuts every text the program sets, which would cut loaded
// values such as "12,25".) A text already longer than the limit may shrink,
// never grow.
class TypingLimit : public QValidator {
  public:
    TypingLimit(QLineEdit* edit, int limit);

    int limit() const { return m_limit; }
    State validate(QString& input, int& position) const override;

  private:
    friend void setWholeText(QLineEdit& edit, const QString& text);

    int m_limit;
    QString m_before;                   // the text before the change being validated
    mutable bool m_programSets = false; // set around the program's own setText
};

// The typing limit of `edit`, or 0 when it has none.
int typingLimitOf(const QLineEdit& edit);

// Sets a text the program chose, whole whatever the typing limit. (A plain
// setText of a longer text would arrive whole too, but would leave the
// control taking any typing after it.)
void setWholeText(QLineEdit& edit, const QString& text);

} // namespace tarnellcd

#include "windows/typing_limit.h"

#include <QLineEdit>

#include <algorithm>

namespace tarnellcd {

TypingLimit::TypingLimit(QLineEdit* edit, int limit)
    : QValidator(edit), m_limit(limit), m_length(edit->text().size())
{
    // Every accepted change, typed or set, comes through here.
    connect(edit, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_length = text.size(); });
    edit->setValidator(this);
}

QValidator::State TypingLimit::validate(QString& input, int& position) const
{
    if (m_programSets)
        return Acceptable;
    const qsizetype excess = input.size() - std::max<qsizetype>(m_limit, m_length);
    if (excess <= 0)
        return Acceptable;
    // What was typed or pasted ends at the cursor: keep its first characters
    // that fit and drop the rest, as an edit control with a limit does.
    if (position < excess)
        return Invalid;
    input.remove(position - excess, excess);
    position -= static_cast<int>(excess);
    return Acceptable;
}

int typingLimitOf(const QLineEdit& edit)
{
    const auto* limit = dynamic_cast<const TypingLimit*>(edit.validator());
    return limit ? limit->limit() : 0;
}

void setWholeText(QLineEdit& edit, const QString& text)
{
    const auto* limit = dynamic_cast<const TypingLimit*>(edit.validator());
    if (limit)
        limit->m_programSets = true;
    edit.setText(text);
    if (limit)
        limit->m_programSets = false;
}

} // namespace tarnellcd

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

QValidator::State TypingLimit::validate(QString& input, int&) const
{
    if (m_programSets)
        return Acceptable;
    return input.size() <= std::max<qsizetype>(m_limit, m_length) ? Acceptable : Invalid;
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

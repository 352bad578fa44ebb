#include "windows/typing_limit.h"

#include <QLineEdit>

#include <algorithm>

namespace tarnellcd {

TypingLimit::TypingLimit(QLineEdit* edit, int limit)
    : QValidator(edit), m_limit(limit), m_before(edit->text())
{
    // Every accepted change, typed or set, comes through here.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_before = text; });
    edit->setValidator(this);
}

QValidator::State TypingLimit::validate(QString& input, int& position) const
{
    if (m_programSets)
        return Acceptable;
    const qsizetype excess = input.size() - std::max<qsizetype>(m_limit, m_before.size());
    if (excess <= 0)
        return Acceptable;
    // What was typed or pasted ends at the cursor: keep its first characters
    // that fit and drop the rest, as an edit control with a limit does.
    if (position < excess)
        return Invalid;
    QString cut = input;
    cut.remove(position - excess, excess);
    // Nothing of it fits (a key pressed at the limit): refused whole, which
    // leaves the field's undo steps as they were; a text changed here would
    // be set anew and lose them.
    if (cut == m_before)
        return Invalid;
    input = cut;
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

/*
 * Matches a pattern row by row over one page, where rows are given by their start offsets and each
 * runs up to the next start. forEachMatchingRow does the work with one matcher over the whole text
 * and hands each match's group spans to a callback as RowGroups; matchEachRow collects those into
 * string lists, or returns none when the shared budget ran out part-way.
 */
#include "site/row_matching.h"

#include "text/regex.h"

#include <optional>

namespace pelloran {

namespace {

qsizetype rowEnd(const QString& text, const QList<qsizetype>& rowStarts, qsizetype i) {
    // The last row runs to the end of the text: with starts {0, 10, 25} in a 40-character page,
    // row 2 spans 25 to 40.
    return i + 1 < rowStarts.size() ? rowStarts[i + 1] : text.size();
}

}  // namespace

QString rowText(const QString& text, const QList<qsizetype>& rowStarts, qsizetype i) {
    return text.mid(rowStarts[i], rowEnd(text, rowStarts, i) - rowStarts[i]);
}

QList<QStringList> matchEachRow(const QString& text, const QList<qsizetype>& rowStarts,
                                const QString& pattern, const QString& mustHold) {
    // A fresh budget sized by regexStepBudget covers this one page.
    text::RegexBudget budget(text::regexStepBudget());
    return matchEachRow(text, rowStarts, pattern, budget, mustHold);
}

QString RowGroups::operator[](qsizetype i) const {
    const auto [from, to] = spans_[i];
    return text::componentText(text_, from, to);
}

bool forEachMatchingRow(const QString& text, const QList<qsizetype>& rowStarts,
                        const QString& pattern, text::RegexBudget& budget, const QString& mustHold,
                        const std::function<void(const RowGroups&)>& each) {
    // One matcher for all the rows: each row is a region of the page, read as a copy of it
    // would be, without copying it or setting up a matcher per row.
    text::RangeMatcher matcher(text, pattern, budget);
    std::optional<text::RangeMatcher> screen;
    if (!mustHold.isEmpty()) {
        screen.emplace(text, mustHold, budget);
    }
    text::RangeMatcher::Groups spans;
    // groups refers to spans, which findGroups refills for each row, so one object serves every
    // callback.
    const RowGroups groups(text, spans);
    for (qsizetype i = 0; i < rowStarts.size(); ++i) {
        const qsizetype end = rowEnd(text, rowStarts, i);
        // Without a screen pattern every row is a candidate.
        const bool candidate = !screen || screen->matches(rowStarts[i], end);
        const bool found = candidate && matcher.findGroups(rowStarts[i], end, spans);
        // The budget is checked after each row, whether or not it matched; once spent, false tells
        // the caller that the rows already given are not the whole page.
        if (budget.exhausted()) {
            return false;
        }
        if (found) {
            each(groups);
        }
    }
    return true;
}

QList<QStringList> matchEachRow(const QString& text, const QList<qsizetype>& rowStarts,
                                const QString& pattern, text::RegexBudget& budget,
                                const QString& mustHold) {
    QList<QStringList> rows;
    const bool whole =
        forEachMatchingRow(text, rowStarts, pattern, budget, mustHold, [&rows](const RowGroups& g) {
            QStringList components;
            components.reserve(g.size());
            for (qsizetype i = 0; i < g.size(); ++i) {
                components.append(g[i]);
            }
            rows.append(std::move(components));
        });
    // Rows gathered before the budget ran out are dropped here, so a cut-off read returns the same
    // empty list as a page with no match.
    return whole ? rows : QList<QStringList>{};
}

}  // namespace pelloran

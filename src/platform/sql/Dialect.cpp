/*
 * Translates a statement in the account-set dialect into the SQLite statements that carry it out.
 * translate() cuts the text into tokens and rewrites them in place: & becomes ||, True and False
 * become 1 and 0, desktop functions take their registered names, and "X - #date#" becomes a
 * julianday difference. It then tries two whole-statement forms in turn: an ALTER TABLE ... ADD of
 * several columns, which becomes one statement per column, and an UPDATE of two tables, which
 * becomes an UPDATE ... FROM over a grouped subquery. Any other statement is the token texts
 * joined back together. Failures throw sql::Error with a Chinese message.
 */
#include "sql/Dialect.h"

#include "sql/Column.h"
#include "sql/DesktopFunctions.h"
#include "sql/Error.h"
#include "text/DateText.h"

#include <QList>
#include <QSet>
#include <optional>

namespace sql {
namespace {

// Space tokens keep the blanks, so joining all texts gives back the statement's layout. Text and
// Date tokens already hold quoted SQLite literals.
enum class Kind { Space, Word, Number, Text, Date, Parameter, Symbol };

// One piece of a statement; `text` is what goes into the SQLite statement.
struct Token {
    Kind kind;
    QString text;

    // Blanks and literals never match, so a text literal 'and' or a date is not taken for the word
    // AND or for a symbol.
    bool is(const char* symbol) const {
        return kind != Kind::Space && kind != Kind::Text && kind != Kind::Date
               && text.compare(QLatin1String(symbol), Qt::CaseInsensitive) == 0;
    }
    // A name without its [brackets].
    QString name() const {
        // "[客户 名称]" gives "客户 名称"; a word without brackets is returned as it stands.
        if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')))
            return text.mid(1, text.size() - 2);
        return text;
    }
};

using Tokens = QList<Token>;

bool isWordStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}

// '$' may appear inside a word but cannot start one, since isWordStart does not accept it.
bool isWordPart(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// A quoted literal ("..." or '...', the quote doubled inside); returns its content.
QString readQuoted(const QString& s, qsizetype& i) {
    // Precondition: i is at the opening quote. On return i is just past the closing quote. For
    // example 'it''s' gives it's. Reaching the end of the text without a closing quote throws.
    const QChar quote = s[i];
    QString value;
    for (++i; i < s.size(); ++i) {
        if (s[i] != quote) {
            value += s[i];
        } else if (i + 1 < s.size() && s[i + 1] == quote) {
            value += quote;
            ++i;
        } else {
            ++i;
            return value;
        }
    }
    throw Error(QStringLiteral("文本常量缺少结束引号：%1").arg(s));
}

QString readDateLiteral(const QString& s, qsizetype& i) {
    // The literal runs to the next '#'. Its inside is parsed by text::parseDateTime and given back
    // as a quoted text in the stored date form, so the Date token needs no further quoting.
    const qsizetype close = s.indexOf(QLatin1Char('#'), i + 1);
    if (close < 0)
        throw Error(QStringLiteral("日期常量缺少结束的 #：%1").arg(s.mid(i)));
    const QString literal = s.mid(i, close - i + 1);
    i = close + 1;
    const auto dateTime = text::parseDateTime(literal.mid(1, literal.size() - 2));
    if (!dateTime)
        throw Error(QStringLiteral("无效的日期常量 %1（应写作 #yyyy-MM-dd#）").arg(literal));
    return quoted(text::storedDateText(*dateTime));
}

Tokens tokenize(const QString& s) {
    // Each branch advances i past exactly one token, so the loop always ends. Two-character
    // symbols are tried before the one-character fallback, so "<=" stays a single token.
    static const QStringList twoCharSymbols = {
        QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"), QStringLiteral("!="),
        QStringLiteral("=="), QStringLiteral("||"), QStringLiteral("<<"), QStringLiteral(">>")};
    Tokens tokens;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < s.size() && s[i].isSpace())
                ++i;
            tokens.append({Kind::Space, s.mid(start, i - start)});
        } else if (isWordStart(c)) {
            while (i < s.size() && isWordPart(s[i]))
                ++i;
            tokens.append({Kind::Word, s.mid(start, i - start)});
        } else if (c == QLatin1Char('[')) {
            // A bracketed name runs to the first ']', with no nesting, and is kept with its
            // brackets as a Word.
            const qsizetype close = s.indexOf(QLatin1Char(']'), i);
            if (close < 0)
                throw Error(QStringLiteral("名称缺少结束的 ]：%1").arg(s.mid(i)));
            i = close + 1;
            tokens.append({Kind::Word, s.mid(start, i - start)});
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < s.size() && s[i + 1].isDigit())) {
            while (i < s.size() && (s[i].isDigit() || s[i] == QLatin1Char('.')))
                ++i;
            // An exponent is taken only when a digit follows, with an optional sign: "1e5" is one
            // number, while "1e" gives the number "1" and then the word "e".
            if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
                qsizetype j = i + 1;
                if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
                    ++j;
                if (j < s.size() && s[j].isDigit()) {
                    i = j;
                    while (i < s.size() && s[i].isDigit())
                        ++i;
                }
            }
            tokens.append({Kind::Number, s.mid(start, i - start)});
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            tokens.append({Kind::Text, quoted(readQuoted(s, i))});
        } else if (c == QLatin1Char('#')) {
            tokens.append({Kind::Date, readDateLiteral(s, i)});
        } else if (c == QLatin1Char(':') && i + 1 < s.size() && isWordStart(s[i + 1])) {
            for (++i; i < s.size() && isWordPart(s[i]);)
                ++i;
            tokens.append({Kind::Parameter, s.mid(start, i - start)});
        } else if (twoCharSymbols.contains(s.mid(i, 2))) {
            i += 2;
            tokens.append({Kind::Symbol, s.mid(start, 2)});
        } else {
            ++i;
            tokens.append({Kind::Symbol, QString(c)});
        }
    }
    return tokens;
}

QString joined(const Tokens& tokens, qsizetype from, qsizetype to) {
    // Concatenates the texts of tokens [from, to) and trims the outer blanks.
    QString text;
    for (qsizetype i = from; i < to; ++i)
        text += tokens[i].text;
    return text.trimmed();
}

// Index of the next non-blank token after i, or -1 at the end.
qsizetype nextSolid(const Tokens& tokens, qsizetype i) {
    for (++i; i < tokens.size(); ++i) {
        if (tokens[i].kind != Kind::Space)
            return i;
    }
    return -1;
}

// Index of the previous non-blank token before i, or -1 at the start.
qsizetype previousSolid(const Tokens& tokens, qsizetype i) {
    for (--i; i >= 0; --i) {
        if (tokens[i].kind != Kind::Space)
            return i;
    }
    return -1;
}

bool isKeyword(const Token& token) {
    // These words are never an operand, a function name or a table alias. operandStart and
    // readTableRef rely on this to stop at, for example, WHERE or SET.
    static const QSet<QString> keywords = {
        QStringLiteral("and"),    QStringLiteral("or"),     QStringLiteral("not"),
        QStringLiteral("in"),     QStringLiteral("is"),     QStringLiteral("like"),
        QStringLiteral("between"), QStringLiteral("where"), QStringLiteral("select"),
        QStringLiteral("from"),   QStringLiteral("on"),     QStringLiteral("when"),
        QStringLiteral("then"),   QStringLiteral("else"),   QStringLiteral("case"),
        QStringLiteral("exists"), QStringLiteral("as"),     QStringLiteral("by"),
        QStringLiteral("having"), QStringLiteral("set"),    QStringLiteral("values"),
        QStringLiteral("distinct"), QStringLiteral("all"),  QStringLiteral("union")};
    return token.kind == Kind::Word && keywords.contains(token.text.toLower());
}

bool followedByOpenParen(const Tokens& tokens, qsizetype i) {
    const qsizetype next = nextSolid(tokens, i);
    return next >= 0 && tokens[next].is("(");
}

bool precededByDot(const Tokens& tokens, qsizetype i) {
    const qsizetype previous = previousSolid(tokens, i);
    return previous >= 0 && tokens[previous].is(".");
}

// Date() without arguments is the desktop's today; date(x) with arguments is left to SQLite.
bool isDesktopCall(const Tokens& tokens, qsizetype i) {
    // A qualified name such as t.Date is a column and is never renamed. The first nextSolid in the
    // date check is the '(' that followedByOpenParen has just confirmed.
    if (!followedByOpenParen(tokens, i) || precededByDot(tokens, i))
        return false;
    if (tokens[i].text.compare(QLatin1String("date"), Qt::CaseInsensitive) != 0)
        return true;
    const qsizetype close = nextSolid(tokens, nextSolid(tokens, i));
    return close >= 0 && tokens[close].is(")");
}

// & joins texts, True/False are 1/0, desktop functions take their registered names.
void rewriteWords(Tokens& tokens) {
    // Bracketed words are never rewritten, so [True] stays a column name. True( and x.True are
    // also left as they are.
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        Token& token = tokens[i];
        if (token.kind == Kind::Symbol && token.text == QLatin1String("&")) {
            token.text = QStringLiteral("||");
        } else if (token.kind == Kind::Word && !token.text.startsWith(QLatin1Char('['))) {
            if ((token.is("true") || token.is("false")) && !followedByOpenParen(tokens, i)
                && !precededByDot(tokens, i)) {
                token = {Kind::Number, token.is("true") ? QStringLiteral("1") : QStringLiteral("0")};
            } else if (const QString registered = registeredFunctionName(token.text);
                       !registered.isEmpty() && isDesktopCall(tokens, i)) {
                token.text = registered;
            }
        }
    }
}

qsizetype matchingOpenParen(const Tokens& tokens, qsizetype close) {
    // Walks back from a ')' while counting depth. For "f(a,(b))" seen from the last ')', it
    // returns the '(' right after f. It returns -1 when the parentheses are unbalanced.
    int depth = 0;
    for (qsizetype i = close; i >= 0; --i) {
        if (tokens[i].is(")"))
            ++depth;
        else if (tokens[i].is("(") && --depth == 0)
            return i;
    }
    return -1;
}

// First token of the operand that ends at `end`: a literal, a (qualified) column,
// a parenthesised expression or a function call. -1 when there is none.
qsizetype operandStart(const Tokens& tokens, qsizetype end) {
    if (end < 0)
        return -1;
    const Token& last = tokens[end];
    // For "abs(x)" the operand starts at abs. For "in (x)" the keyword is not a function, so the
    // operand starts at the '('.
    if (last.is(")")) {
        const qsizetype open = matchingOpenParen(tokens, end);
        if (open < 0)
            return -1;
        const qsizetype function = previousSolid(tokens, open);
        if (function >= 0 && tokens[function].kind == Kind::Word && !isKeyword(tokens[function]))
            return function;
        return open;
    }
    if (last.kind == Kind::Word && !isKeyword(last)) {
        // Walks back over "owner." links, so "s.t.c" starts at s and a lone "c" starts at c.
        qsizetype start = end;
        for (;;) {
            const qsizetype dot = previousSolid(tokens, start);
            const qsizetype owner = dot >= 0 ? previousSolid(tokens, dot) : -1;
            if (owner < 0 || !tokens[dot].is(".") || tokens[owner].kind != Kind::Word)
                return start;
            start = owner;
        }
    }
    if (last.kind == Kind::Number || last.kind == Kind::Text || last.kind == Kind::Date
        || last.kind == Kind::Parameter)
        return end;
    return -1;
}

// X - #date# is the difference in days: (julianday(X) - julianday('date')).
void rewriteDayDifferences(Tokens& tokens) {
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        // Only a date literal right after '-' (blanks aside) counts. When no operand precedes the
        // '-', the text is left unchanged.
        if (!tokens[i].is("-"))
            continue;
        const qsizetype date = nextSolid(tokens, i);
        if (date < 0 || tokens[date].kind != Kind::Date)
            continue;
        const qsizetype operandEnd = previousSolid(tokens, i);
        const qsizetype start = operandStart(tokens, operandEnd);
        if (start < 0)
            continue;
        const Token open{Kind::Symbol, QStringLiteral("(")};
        const Token close{Kind::Symbol, QStringLiteral(")")};
        const Token julianday{Kind::Word, QStringLiteral("julianday")};
        // "a.rq - #d#" becomes "(julianday(a.rq) - julianday('d'))", where 'd' is the quoted Date
        // token.
        Tokens replacement{open, julianday, open};
        replacement += tokens.mid(start, operandEnd - start + 1);
        replacement += Tokens{close, {Kind::Space, QStringLiteral(" ")}, {Kind::Symbol, QStringLiteral("-")},
                              {Kind::Space, QStringLiteral(" ")}, julianday, open, tokens[date], close, close};
        tokens.remove(start, date - start + 1);
        for (qsizetype k = 0; k < replacement.size(); ++k)
            tokens.insert(start + k, replacement[k]);
        // Continues after the last inserted token, so the new '-' is never handled again.
        i = start + replacement.size() - 1;
    }
}

// Solid (non-blank) token positions of a statement, without a trailing ";".
QList<qsizetype> solidPositions(const Tokens& tokens) {
    QList<qsizetype> solid;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind != Kind::Space)
            solid.append(i);
    }
    // Any number of trailing ";" tokens are dropped, so the last solid position is the statement's
    // real end.
    while (!solid.isEmpty() && tokens[solid.last()].is(";"))
        solid.removeLast();
    return solid;
}

struct Range {
    // `from` is inclusive.
    qsizetype from;  // token positions, `to` exclusive
    qsizetype to;
};

// Splits [from, to) at the top-level tokens for which `isSeparator` holds.
template <typename Predicate>
QList<Range> splitTopLevel(const Tokens& tokens, Range range, Predicate isSeparator) {
    // Separators inside parentheses are ignored. The predicate is asked only at depth 0 and never
    // for a parenthesis, which conjuncts relies on. n separators give n + 1 parts, and a part may
    // be empty.
    QList<Range> parts;
    int depth = 0;
    qsizetype partStart = range.from;
    for (qsizetype i = range.from; i < range.to; ++i) {
        if (tokens[i].is("("))
            ++depth;
        else if (tokens[i].is(")"))
            --depth;
        else if (depth == 0 && isSeparator(i)) {
            parts.append({partStart, i});
            partStart = i + 1;
        }
    }
    parts.append({partStart, range.to});
    return parts;
}

// "alter table T add A t1, B t2" -> one ADD COLUMN per column; text(n) and varchar(n)
// columns get the width check of the account set.
std::optional<QStringList> translateAlterTableAdd(const Tokens& tokens) {
    const QList<qsizetype> solid = solidPositions(tokens);
    // The shortest form handled is "alter table T add X", which is five solid tokens. Anything
    // else is left to the other translations.
    if (solid.size() < 5 || !tokens[solid[0]].is("alter") || !tokens[solid[1]].is("table")
        || !tokens[solid[3]].is("add"))
        return std::nullopt;
    const Token& table = tokens[solid[2]];
    QStringList statements;
    const Range definitions{solid[3] + 1, solid.last() + 1};
    for (const Range& part : splitTopLevel(tokens, definitions, [&](qsizetype i) { return tokens[i].is(","); })) {
        // Each comma part may start with the optional word COLUMN before the column name.
        qsizetype name = nextSolid(tokens, part.from - 1);
        if (name >= 0 && name < part.to && tokens[name].is("column"))
            name = nextSolid(tokens, name);
        if (name < 0 || name >= part.to || tokens[name].kind != Kind::Word)
            throw Error(QStringLiteral("alter table 语句缺少字段名：%1").arg(joined(tokens, 0, tokens.size())));
        QString definition = tokens[name].text;
        const QString rest = joined(tokens, name + 1, part.to);
        if (!rest.isEmpty())
            definition += QLatin1Char(' ') + rest;
        // The type is read up to the first ')', so "varchar(20) not null" hands only "varchar(20)"
        // to fieldTypeOfDeclared.
        const qsizetype typeEnd = rest.indexOf(QLatin1Char(')'));
        int width = 0;
        // Only a column reported as Text with a positive width gets the check. The table and
        // column names go into it without brackets and in upper case.
        if (fieldTypeOfDeclared(typeEnd < 0 ? rest : rest.left(typeEnd + 1), &width) == FieldType::Text && width > 0)
            definition += QLatin1Char(' ') + widthConstraint(table.name().toUpper(), tokens[name].name().toUpper(), width);
        // "alter table t add a int, b int" gives two statements, "ALTER TABLE t ADD COLUMN a int"
        // and "ALTER TABLE t ADD COLUMN b int".
        statements << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(table.text, definition);
    }
    return statements;
}

struct Reference {
    QString alias;   // lower case, without brackets
    QString column;  // lower case, without brackets
    // Position of the column token, so summedAssignments can rename it in place.
    qsizetype columnToken;
};

// Every alias.column inside [from, to).
QList<Reference> referencesIn(const Tokens& tokens, Range range) {
    QList<Reference> references;
    for (qsizetype i = range.from; i < range.to; ++i) {
        // A word after a dot is skipped, so in "a.b.c" only a.b is a reference. The column token
        // must also lie inside the range.
        if (tokens[i].kind != Kind::Word || precededByDot(tokens, i))
            continue;
        const qsizetype dot = nextSolid(tokens, i);
        const qsizetype column = dot >= 0 ? nextSolid(tokens, dot) : -1;
        if (column >= 0 && column < range.to && tokens[dot].is(".") && tokens[column].kind == Kind::Word)
            references.append({tokens[i].name().toLower(), tokens[column].name().toLower(), column});
    }
    return references;
}

// Splits a condition at its top-level AND (the AND of a BETWEEN stays with it).
QList<Range> conjuncts(const Tokens& tokens, Range range) {
    bool inBetween = false;
    // An OR at the top level throws, while one inside parentheses is allowed. The flag makes the
    // first AND after BETWEEN part of it, so "x.d between 1 and 5 and y.k=x.k" splits into two
    // conjuncts.
    return splitTopLevel(tokens, range, [&](qsizetype i) {
        if (tokens[i].is("or"))
            throw Error(QStringLiteral("两表更新的条件在最外层只能用 and 连接"));
        if (tokens[i].is("between"))
            inBetween = true;
        if (!tokens[i].is("and"))
            return false;
        if (inBetween) {
            inBetween = false;
            return false;
        }
        return true;
    });
}

struct TableRef {
    QString table;
    QString alias;  // as written; the table name when no alias is given
};

// Reads "name [as] [alias]" starting at solid[k]; leaves k after it.
std::optional<TableRef> readTableRef(const Tokens& tokens, const QList<qsizetype>& solid, qsizetype& k) {
    // Precondition: k indexes `solid`. The alias may be written with AS, without it, or not at
    // all. A keyword that follows, such as SET, is never taken as the alias.
    if (k >= solid.size() || tokens[solid[k]].kind != Kind::Word || isKeyword(tokens[solid[k]]))
        return std::nullopt;
    TableRef ref{tokens[solid[k]].text, tokens[solid[k]].text};
    ++k;
    if (k < solid.size() && tokens[solid[k]].is("as"))
        ++k;
    if (k < solid.size() && tokens[solid[k]].kind == Kind::Word && !isKeyword(tokens[solid[k]]))
        ref.alias = tokens[solid[k++]].text;
    return ref;
}

QString bare(const QString& name) {
    // Aliases are compared in this form: "[X]" and "x" both give "x".
    return Token{Kind::Word, name}.name().toLower();
}

// The parts of "update a x, b y set ... where ...": the two tables as written, and
// the token ranges of the assignments and of the condition.
struct TwoTableUpdate {
    TableRef first;
    TableRef second;
    Range set;    // after SET, up to WHERE
    Range where;  // after WHERE, to the end
};

// Reads the two table references and finds the top-level WHERE. No value when the
// statement is not an update of two tables; an error when it is one but incomplete.
std::optional<TwoTableUpdate> readTwoTables(const Tokens& tokens) {
    const QList<qsizetype> solid = solidPositions(tokens);
    // Position 0 is UPDATE, so the first table starts at solid position 1.
    qsizetype k = 1;
    if (solid.isEmpty() || !tokens[solid[0]].is("update"))
        return std::nullopt;
    const auto first = readTableRef(tokens, solid, k);
    // Without a comma after the first table this is an ordinary update, and it passes through
    // untranslated.
    if (!first || k >= solid.size() || !tokens[solid[k]].is(","))
        return std::nullopt;
    ++k;
    const auto second = readTableRef(tokens, solid, k);
    if (!second || k >= solid.size() || !tokens[solid[k]].is("set"))
        throw Error(QStringLiteral("无法识别的两表更新语句：%1").arg(joined(tokens, 0, tokens.size())));
    const qsizetype setStart = solid[k] + 1;
    const qsizetype end = solid.last() + 1;
    qsizetype whereAt = -1;
    int depth = 0;
    // The first top-level WHERE ends the SET range. A WHERE inside a subquery in parentheses is
    // passed over.
    for (qsizetype i = setStart; i < end && whereAt < 0; ++i) {
        if (tokens[i].is("("))
            ++depth;
        else if (tokens[i].is(")"))
            --depth;
        else if (depth == 0 && tokens[i].is("where"))
            whereAt = i;
    }
    if (whereAt < 0)
        throw Error(QStringLiteral("两表更新缺少 where 连接条件"));
    return TwoTableUpdate{*first, *second, {setStart, whereAt}, {whereAt + 1, end}};
}

struct Assignment {
    QString column;  // as written, without its alias
    Range value;
};

struct Assignments {
    QList<Assignment> list;
    QString targetAlias;  // lower case, without brackets
};

// Reads the SET assignments "alias.column=value"; every one must name the same alias,
// which marks the table to update.
Assignments readAssignments(const Tokens& tokens, Range set) {
    Assignments assignments;
    for (const Range& part : splitTopLevel(tokens, set, [&](qsizetype i) { return tokens[i].is(","); })) {
        qsizetype equals = -1;
        // The first '=' of each part splits the column from its value.
        for (qsizetype i = part.from; i < part.to && equals < 0; ++i) {
            if (tokens[i].is("="))
                equals = i;
        }
        // When no '=' is found, the range {from, -1} is empty, yields no reference and leads to
        // the error below.
        const QList<Reference> left = referencesIn(tokens, {part.from, equals});
        if (equals < 0 || left.size() != 1)
            throw Error(QStringLiteral("两表更新的 set 须写成 别名.字段=值"));
        // For example "y.c=1, x.d=2" throws, because the second assignment names another alias.
        if (!assignments.targetAlias.isEmpty() && assignments.targetAlias != left[0].alias)
            throw Error(QStringLiteral("两表更新只能修改一个表"));
        assignments.targetAlias = left[0].alias;
        assignments.list.append({tokens[left[0].columnToken].text, {equals + 1, part.to}});
    }
    return assignments;
}

// The WHERE conjuncts sorted by the tables they use.
struct Conditions {
    QStringList keys;              // source columns (lower case) of the conditions that join both tables
    QStringList sourceConditions;  // use the source only: they filter the rows to sum
    QStringList targetConditions;  // use the target: they join or filter the rows to update
};

// Sorts the conjuncts of the WHERE condition; at least one must join the two tables.
Conditions sortConditions(const Tokens& tokens, Range where, const QString& sourceAlias, const QString& targetAlias) {
    Conditions conditions;
    bool joinedToSource = false;
    for (const Range& part : conjuncts(tokens, where)) {
        // A conjunct that uses neither alias is treated as a source filter, since only usesTarget
        // decides where it goes.
        bool usesSource = false;
        bool usesTarget = false;
        QStringList sourceColumns;
        for (const Reference& ref : referencesIn(tokens, part)) {
            if (ref.alias == sourceAlias) {
                usesSource = true;
                sourceColumns << ref.column;
            } else if (ref.alias == targetAlias) {
                usesTarget = true;
            }
        }
        const QString condition = joined(tokens, part.from, part.to);
        // A conjunct that uses both aliases is a join. Its source columns become keys, without
        // duplicates and in order of first use.
        if (usesTarget && usesSource) {
            joinedToSource = true;
            for (const QString& column : sourceColumns) {
                if (!conditions.keys.contains(column))
                    conditions.keys << column;
            }
        }
        (usesTarget ? conditions.targetConditions : conditions.sourceConditions) << condition;
    }
    // For "y.k=x.k and x.id='1'" the keys are [k], the target conditions are ["y.k=x.k"] and the
    // source conditions are ["x.id='1'"].
    if (!joinedToSource)
        throw Error(QStringLiteral("两表更新缺少两个表之间的连接条件"));
    return conditions;
}

// The SET texts, with every source column that is not a join key read from its sum
// ("x.q" becomes "x.sum_q"); `sums` receives those columns in order of first use.
QStringList summedAssignments(Tokens& tokens, const QList<Assignment>& assignments, const QString& sourceAlias,
                              const QStringList& keys, QStringList& sums) {
    QStringList setTexts;
    // The column tokens are renamed in the token list itself, and the value is then joined from
    // those tokens, so the new name shows in the text. With key k, "c=y.c-x.q" gives
    // "c=y.c-x.sum_q" and sums [q]. A key column inside a value keeps its name.
    for (const Assignment& assignment : assignments) {
        for (const Reference& ref : referencesIn(tokens, assignment.value)) {
            if (ref.alias != sourceAlias || keys.contains(ref.column))
                continue;
            const QString sumName = QStringLiteral("sum_") + ref.column;
            if (!sums.contains(ref.column))
                sums << ref.column;
            tokens[ref.columnToken].text = sumName;
        }
        setTexts << QStringLiteral("%1=%2").arg(assignment.column, joined(tokens, assignment.value.from, assignment.value.to));
    }
    return setTexts;
}

// The source rows that pass their own conditions, one row per join key with the sums.
QString aggregatedSource(const TableRef& source, const Conditions& conditions, const QStringList& sums) {
    QStringList selected;
    QStringList grouped;
    // The keys are never empty, because every join conjunct uses a source column. So GROUP BY
    // always has at least one column.
    for (const QString& key : conditions.keys) {
        selected << QStringLiteral("%1.%2 AS %2").arg(source.alias, key);
        grouped << QStringLiteral("%1.%2").arg(source.alias, key);
    }
    for (const QString& column : sums)
        selected << QStringLiteral("sum(%1.%2) AS sum_%2").arg(source.alias, column);
    // Continuing the example: "SELECT x.k AS k, sum(x.q) AS sum_q FROM a AS x WHERE x.id='1' GROUP
    // BY x.k".
    QString inner = QStringLiteral("SELECT %1 FROM %2 AS %3").arg(selected.join(QStringLiteral(", ")), source.table, source.alias);
    if (!conditions.sourceConditions.isEmpty())
        inner += QStringLiteral(" WHERE ") + conditions.sourceConditions.join(QStringLiteral(" AND "));
    inner += QStringLiteral(" GROUP BY ") + grouped.join(QStringLiteral(", "));
    return inner;
}

// "update a x, b y set y.c=y.c-x.q where y.k=x.k and x.id='1'": the table the SET
// targets is updated from the other table's rows, summed per join key first, so that
// several source rows of one key all count.
std::optional<QString> translateTwoTableUpdate(Tokens tokens) {
    // The tokens are taken by value because summedAssignments renames source columns in them.
    const auto update = readTwoTables(tokens);
    if (!update)
        return std::nullopt;
    const Assignments assignments = readAssignments(tokens, update->set);
    const QString& targetAlias = assignments.targetAlias;
    // The SET alias decides the target, so either of the two tables may be the one updated.
    const bool firstIsTarget = bare(update->first.alias) == targetAlias;
    if (!firstIsTarget && bare(update->second.alias) != targetAlias)
        throw Error(QStringLiteral("两表更新的 set 使用了未知的别名 %1").arg(targetAlias));
    const TableRef& target = firstIsTarget ? update->first : update->second;
    const TableRef& source = firstIsTarget ? update->second : update->first;
    const QString sourceAlias = bare(source.alias);

    const Conditions conditions = sortConditions(tokens, update->where, sourceAlias, targetAlias);
    QStringList sums;
    const QStringList setTexts = summedAssignments(tokens, assignments.list, sourceAlias, conditions.keys, sums);
    // The subquery takes the source alias, so the outer conditions such as "y.k=x.k" now read its
    // key columns. Its sum_ columns are what the SET reads. The result is "UPDATE b AS y SET
    // c=y.c-x.sum_q FROM (...) AS x WHERE y.k=x.k".
    return QStringLiteral("UPDATE %1 AS %2 SET %3 FROM (%4) AS %5 WHERE %6")
        .arg(target.table, target.alias, setTexts.join(QStringLiteral(", ")),
             aggregatedSource(source, conditions, sums), source.alias,
             conditions.targetConditions.join(QStringLiteral(" AND ")));
}

} // namespace

QStringList translate(const QString& statement) {
    // The word and date rewrites run first, so both special forms see the rewritten tokens. Only
    // the ALTER TABLE form can return more than one statement, and Connection::execute runs such a
    // list within one savepoint.
    Tokens tokens = tokenize(statement);
    rewriteWords(tokens);
    rewriteDayDifferences(tokens);
    if (auto statements = translateAlterTableAdd(tokens))
        return *statements;
    if (auto update = translateTwoTableUpdate(tokens))
        return {*update};
    QString passed;
    for (const Token& token : tokens)
        passed += token.text;
    return {passed};
}

QString quoted(const QString& text) {
    // Single quotes are doubled: it's becomes 'it''s'.
    QString escaped = text;
    escaped.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString widthConstraint(const QString& table, const QString& column, int width) {
    // The constraint is named by its own message text, so the engine's failure tells which table,
    // column and width were exceeded. The check uses the bare column name, for example CHECK
    // (length(A) <= 10).
    return QStringLiteral("CONSTRAINT \"字段 %1.%2 的内容超过 %3 个字符\" CHECK (length(%2) <= %3)")
        .arg(table, column)
        .arg(width);
}

} // namespace sql

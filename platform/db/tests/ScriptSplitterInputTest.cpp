// Scripts written by hand or by other tools: word terminators, terminators in any case, the three
// kinds of line end, and random mutations of a valid script that must split or report an error
// on a line of the script.
#include "platform/db/ScriptSplitter.h"
#include "testkit/InputMutations.h"

#include <gtest/gtest.h>

using namespace platform::db;

namespace {

// Collects the statement texts alone, so that one comparison checks their number, order and
// content together.
QStringList texts(const SplitScript& split)
{
    QStringList result;
    for (const ScriptStatement& statement : split.statements)
        result << statement.text;
    return result;
}

TEST(ScriptSplitterInput, WordTerminatorsEndStatementsOnlyAsWordsInAnyCase)
{
    struct Case
    {
        const char* script;
        QStringList statements;
    };
    // GO must stand alone to end a statement: it begins GOODS and ends T_GO and ALGO without
    // splitting them. The terminator !! is no word, so it also works directly against the text
    // around it. SET TERM itself does not appear among the statements, and GO at the very end
    // needs no line end after it.
    const Case cases[] = {
        {"SET TERM GO ;\nSELECT NAME FROM GOODS GO\nSELECT 1 FROM T_GO go\n", {"SELECT NAME FROM GOODS", "SELECT 1 FROM T_GO"}},
        {"SET TERM GO ;\nSELECT ALGO FROM T\nGO", {"SELECT ALGO FROM T"}},
        {"set term go ;\nCREATE PROCEDURE P AS BEGIN END Go\nSET TERM ; gO\nCOMMIT;", {"CREATE PROCEDURE P AS BEGIN END", "COMMIT"}},
        {"SET TERM !! ;\nSELECT 1 FROM T!!SELECT 2 FROM T !!", {"SELECT 1 FROM T", "SELECT 2 FROM T"}},
    };
    for (const Case& c : cases) {
        const SplitScript split = splitScript(QString::fromUtf8(c.script));
        EXPECT_TRUE(split.errors.isEmpty()) << c.script;
        EXPECT_EQ(texts(split), c.statements) << c.script;
    }
}

TEST(ScriptSplitterInput, LinesEndInLfCrLfOrABareCr)
{
    for (const QString& end : {QStringLiteral("\n"), QStringLiteral("\r\n"), QStringLiteral("\r")}) {
        const QString script = QStringList{"-- comment", "SELECT 1", "FROM T;", "/* a", "b */ SELECT 'x", "y' FROM T;",
                                           "SELECT 3 FROM T;", "INSERT INTO T VALUES ('open"}
                                   .join(end);
        const SplitScript split = splitScript(script);
        // Prints the length of the line end on failure, since the characters themselves would not
        // be readable; this tells CR LF from the other two.
        ASSERT_EQ(split.statements.size(), 3) << end.size();
        EXPECT_EQ(split.statements[0].firstLine, 2);
        EXPECT_EQ(split.statements[0].lastLine, 3);
        EXPECT_EQ(split.statements[1].firstLine, 5);
        EXPECT_EQ(split.statements[1].lastLine, 6);
        EXPECT_EQ(split.statements[2].firstLine, 7);
        ASSERT_EQ(split.errors.size(), 1);
        EXPECT_EQ(split.errors[0].line, 8);
    }
}

// Counts lines independently of the splitter, to give the mutation test its upper limit. A CR
// directly before an LF is skipped, so the pair counts once: "a\r\nb\rc" has 3 lines. The count
// starts at 1, so a text that ends in a line end has an empty last line.
int lineCount(const QString& text)
{
    int lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')))
            ++lines;
    return lines;
}

TEST(ScriptSplitterInput, MutatedScriptsSplitOrReportAnErrorOnALineOfTheScript)
{
    // The starting script mixes all three line ends, the terminators ;, ^ and GO, and semicolons
    // inside a quoted name, a plain literal and a q'{...}' literal, so that a small mutation can
    // open or close any of these.
    const QByteArray valid = "-- upgrade\r\nSET SQL DIALECT 3;\nCREATE TABLE \"A;B\" (X VARCHAR(10) DEFAULT 'a;b');\n"
                             "/* block */ INSERT INTO T VALUES (q'{x;'y}');\rSET TERM ^ ;\n"
                             "CREATE PROCEDURE P AS BEGIN X = 1; END^\nSET TERM GO ^\nSELECT 1 FROM GOODS GO\n"
                             "SET TERM ; GO\nCOMMIT;\n";
    testkit::InputMutator mutator(5, {";", "^", "GO", "'", "\"", "--", "/*", "*/", "q'{", "}'", "SET TERM ", "SET TERM ",
                                      "COMMIT;", "\r"});
    for (int i = 0; i < 400; ++i) {
        const QString script = QString::fromUtf8(mutator.mutate(valid));
        const SplitScript split = splitScript(script);
        // The limit comes from the mutated text, because a mutation can add or remove line ends.
        const int lines = lineCount(script);
        for (const ScriptStatement& statement : split.statements) {
            // Terminators that follow each other directly must not produce empty statements.
            EXPECT_FALSE(statement.text.isEmpty());
            EXPECT_TRUE(1 <= statement.firstLine && statement.firstLine <= statement.lastLine && statement.lastLine <= lines)
                << statement.firstLine << "-" << statement.lastLine << " of " << lines << "\n" << script.toStdString();
        }
        // Each error must also point into the script, even when the mutation breaks off its end.
        for (const ScriptError& error : split.errors)
            EXPECT_TRUE(1 <= error.line && error.line <= lines) << error.line << "\n" << script.toStdString();
    }
}

} // namespace

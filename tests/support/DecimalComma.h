#pragma once
// A desktop language that writes numbers with a decimal comma, German, for
// the scope of a test: the C library's locale (what printf-style formatting
// follows) and the toolkit's default locale. test.sh makes the C library's
// locale where the machine lacks it; a test that needs it skips when it is
// still missing, saying so.
#include <QLocale>
#include <QString>

#include <clocale>
#include <cstring>
#include <string>

class DecimalComma
{
public:
    static constexpr const char* s_localeName = "de_DE.UTF-8";

    DecimalComma() : m_savedC(std::setlocale(LC_ALL, nullptr))
    {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_active = std::setlocale(LC_ALL, s_localeName) && std::strcmp(std::localeconv()->decimal_point, ",") == 0;
    }
    ~DecimalComma()
    {
        std::setlocale(LC_ALL, m_savedC.c_str());
        QLocale::setDefault(m_savedQt);
    }
    DecimalComma(const DecimalComma&) = delete;
    DecimalComma& operator=(const DecimalComma&) = delete;

    // Whether the C library writes "0,5" now.
    bool active() const { return m_active; }

    static const char* missing()
    {
        return "the C library has no de_DE.UTF-8 locale (as root: apt-get install locales; "
               "localedef -i de_DE -f UTF-8 de_DE.UTF-8): nothing was compared under a decimal comma";
    }

private:
    std::string m_savedC;
    QLocale m_savedQt;
    bool m_active = false;
};

// Skips the test when the decimal comma is not in force.
#define SKIP_WITHOUT_DECIMAL_COMMA(scope)                                                                              \
    if (!(scope).active())                                                                                             \
    GTEST_SKIP() << DecimalComma::missing()

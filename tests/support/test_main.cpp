#include <gtest/gtest.h>

#include <QApplication>

// Unit tests may touch widgets, fonts or GL, so a full application object
// exists for every test; listing the tests needs no display.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

// The floor for start-up figures: a Qt core program that does nothing but print a line.
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::puts("trivial 1.0");
    return 0;
}

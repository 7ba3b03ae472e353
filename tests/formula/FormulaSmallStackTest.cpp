// The library is called from other programs, whose threads may have small stacks. Every kind of
// nesting up to the limit once took about 150 bytes of machine stack a level (a 998-level
// formula crashed a thread of 128 KB); now a formula at the limit evaluates there, and one level
// more fails with the limit's message.

#include "FormulaTestSupport.h"

#include <pthread.h>

#include <functional>

namespace {

constexpr size_t SmallStack = 128 * 1024;

// Runs work on a thread with a stack of the given size and waits for it.
void onSmallStack(const std::function<void()> &work)
{
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, SmallStack), 0);
    pthread_t thread;
    auto *job = new std::function<void()>(work);
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void *arg) -> void * {
                      auto *f = static_cast<std::function<void()> *>(arg);
                      (*f)();
                      delete f;
                      return nullptr;
                  },
                  job),
        0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

// A formula of each kind of nesting, as deep as n allows: n brackets, signs, powers, calls; or a
// chain of n variables or user functions (each of which is two levels: its text and its
// expression).
struct NestingKind
{
    const char *name;
    std::function<std::pair<QByteArray, QStringList>(int)> make;
    int atLimit; // the largest n within the limit of 1000 levels
};

const NestingKind kKinds[] = {
    { "Brackets",
        [](int n) {
            return std::pair { QByteArray(n, '(') + "2" + QByteArray(n, ')'), QStringList {} };
        },
        998 },
    { "Signs",
        [](int n) {
            return std::pair { QByteArray(n, '-') + "2", QStringList {} };
        },
        998 },
    { "Powers",
        [](int n) {
            QByteArray f = "2";
            for (int i = 0; i < n; ++i)
                f += "^1";
            return std::pair { f, QStringList {} };
        },
        998 },
    { "Calls",
        [](int n) {
            QByteArray f;
            for (int i = 0; i < n; ++i)
                f += "ABS(";
            return std::pair { f + "2" + QByteArray(n, ')'), QStringList {} };
        },
        998 },
    { "Variables",
        [](int n) {
            QStringList chain;
            for (int i = 0; i < n; ++i)
                chain << QStringLiteral("v%1=v%2").arg(i).arg(i + 1);
            chain << QStringLiteral("v%1=2").arg(n);
            return std::pair { QByteArray("v0"), chain };
        },
        498 },
    { "UserFunctions",
        [](int n) {
            QStringList chain;
            for (int i = 0; i < n; ++i)
                chain << QStringLiteral("f%1(x)=f%2(x)").arg(i).arg(i + 1);
            chain << QStringLiteral("f%1(x)=x").arg(n);
            return std::pair { QByteArray("f0(2)"), chain };
        },
        497 }, // the parameter x in the last body is one more variable
};

TEST(SmallStack, EveryKindOfNestingEvaluatesToTheLimitAndFailsBeyondIt)
{
    std::vector<std::string> atLimit, beyond;
    onSmallStack([&] {
        for (const NestingKind &kind : kKinds) {
            const auto [formula, definitions] = kind.make(kind.atLimit);
            atLimit.push_back(failureOf(formula, definitions));
            const auto [deeper, deeperDefinitions] = kind.make(kind.atLimit + 1);
            beyond.push_back(failureOf(deeper, deeperDefinitions));
        }
    });
    ASSERT_EQ(atLimit.size(), std::size(kKinds));
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        EXPECT_EQ(atLimit[i], "(no failure)") << kKinds[i].name;
        EXPECT_EQ(beyond[i], "Nesting too deep: more than 1000 levels") << kKinds[i].name;
    }
}

TEST(SmallStack, ValueAtTheLimitIsRight)
{
    double brackets = 0, functions = 0;
    const QStringList chain = kKinds[5].make(497).second;
    onSmallStack([&] {
        // An exception must not leave the thread; failures show as a wrong value.
        try {
            brackets = Quarn_WeightCalc((QByteArray(998, '(') + "2" + QByteArray(998, ')')).constData());
            functions = EvaluateWithDefinitions("f0(7)", &chain);
        } catch (const EWeightCalcError &) {
        }
    });
    EXPECT_EQ(brackets, 2);
    EXPECT_EQ(functions, 7);
}

} // namespace

/*
 * Runs the built program as a child process and judges it from outside, by its exit code, its
 * output and the requests that reach the cloud double. The fixture settles the child's environment
 * before any start, and one QProcess serves two runs in turn: an enrolment that must end by
 * itself, then an ordinary start that the test kills. Output gathers in one buffer emptied between
 * the runs, while the double's requests are counted across both, which is how the last check sees
 * that the second run did not enrol again.
 */
#include "support/cloud_double.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An upper limit for each wait, not a delay: the waits return as soon as their condition holds.
constexpr int kProgramWaitMs = 120000;

// The built program itself, headless, on a data folder of its own, told by
// VAXEL_POS_CLOUD_URL to talk to the cloud double.
class RealProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // setProcessEnvironment replaces the child's whole environment, so the copy starts from
        // the system's and only the settings below differ.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VAXEL_POS_HOME"), home.path());
        // The address is given with a trailing slash, while the line expected in the output has
        // the bare origin before " (from".
        env.insert(QStringLiteral("VAXEL_POS_CLOUD_URL"), cloud.origin() + QStringLiteral("/"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VAXEL_SECURE_STORE"), QStringLiteral("file"));
        for (const char* folder : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            env.insert(QString::fromLatin1(folder), home.filePath(QStringLiteral("xdg")));
        program.setProcessEnvironment(env);
    }
    void TearDown() override
    {
        // A failed ASSERT leaves the test body early, possibly with the child still running, so it
        // is stopped here before the temporary folder goes.
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
    }

    // Everything the program wrote, both streams.
    QString output()
    {
        // Reading drains the process's buffers, so the bytes are kept in written and a later call
        // still returns the whole text.
        written += program.readAllStandardOutput();
        written += program.readAllStandardError();
        return QString::fromUtf8(written);
    }
    void expectNoSecretIn(const QString& text)
    {
        EXPECT_FALSE(text.contains(QString::fromStdString(cloud.token())));
        EXPECT_FALSE(text.contains(QStringLiteral("CODE-42")));
    }

    CloudDouble cloud;
    QTemporaryDir home;
    QProcess program;
    QByteArray written;
};

}  // namespace

TEST_F(RealProgram, EnrolsWithTheCloudItsEnvironmentNamesAndStartsAgainstIt)
{
    // Enrolled from the command line, the code on standard input.
    program.start(QStringLiteral(VAXEL_POS_PROGRAM), {QStringLiteral("--enroll")});
    ASSERT_TRUE(program.waitForStarted(kProgramWaitMs));
    program.write("CODE-42\n");
    // Closing the channel gives the program end of input once the code has been written.
    program.closeWriteChannel();
    ASSERT_TRUE(program.waitForFinished(kProgramWaitMs)) << output().toStdString();
    const QString enrolment = output();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << enrolment.toStdString();
    const QString line = QStringLiteral("Cloud service at %1 (from VAXEL_POS_CLOUD_URL)").arg(cloud.origin());
    EXPECT_EQ(enrolment.count(line), 1) << enrolment.toStdString();
    expectNoSecretIn(enrolment);

    const std::vector<CloudDouble::Request> enrolments = cloud.requestsTo("/pos/enroll");
    ASSERT_EQ(enrolments.size(), 1u);
    EXPECT_EQ(Json::parse(enrolments[0].body).at("code"), "CODE-42");
    // The first pulls and a sync round followed, with the machine token.
    for (const char* path : {"/pos/catalog/full", "/pos/stock/full", "/pos/heartbeat"}) {
        const std::vector<CloudDouble::Request> calls = cloud.requestsTo(path);
        ASSERT_FALSE(calls.empty()) << path;
        EXPECT_EQ(calls[0].authorization, "Bearer " + cloud.token()) << path;
    }

    // Started as a till is, the program keeps to that cloud: its version
    // check and the older account's health check come to the double too.
    written.clear();
    program.start(QStringLiteral(VAXEL_POS_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(kProgramWaitMs));
    const auto asked = [&](const char* method, const char* path) {
        for (const CloudDouble::Request& r : cloud.requests())
            if (r.method == method && r.path == path) return true;
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked("POST", "/api/v1/versions/check") && asked("GET", "/health"); },
                                kProgramWaitMs))
        << output().toStdString();
    // The requests must come from a program that stays up, not from one that asked and then quit.
    EXPECT_TRUE(program.state() == QProcess::Running) << output().toStdString();
    program.kill();
    ASSERT_TRUE(program.waitForFinished(kProgramWaitMs));
    const QString run = output();
    EXPECT_EQ(run.count(line), 1) << run.toStdString();
    expectNoSecretIn(run);
    EXPECT_EQ(cloud.requestsTo("/pos/enroll").size(), 1u);
}

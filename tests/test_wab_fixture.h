/*
 * The WabTest fixture drives the import wizard and checks what it leaves behind. SetUp runs before
 * each test and prepares everything the test needs. Its static helpers reach the frmWAB instance
 * through Forms::Get: its folder tree, contact list model and list selection. Other helpers read
 * tbl_Phones through Connection2 and the scripted message-box log. Derived suites change only the
 * interface language, through Language().
 */
#pragma once

// Shared set-up of the import-wizard tests: a prepared user folder, the fixtures'
// vdir as the user's address book, the phone book's recordset open as the phone
// book keeps it, and the general group's stored name known.

#include "test_mainwin_fixture.h"
#include "vcard_fixtures.h"

#include "core/DBConfig.h"
#include "core/DataEnvironment.h"
#include "core/frmProcess.h"
#include "phonebook/frmWAB.h"
#include "platform/MsgBox.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <ostream>

// Lets gtest print a QString in failure messages as quoted text rather than as raw bytes.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

class WabTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.PrepareUser(Language());
        Fixtures::WriteVdir(AddressBook::DefaultSource());
        EXPECT_TRUE(OpenIfClosed(DataEnvironment1().rstbl_Phones));
        // The combo is local and is destroyed when SetUp returns, so nothing later reads its
        // items.
        QComboBox groups;
        FillGroupCombo(&groups);
    }

    // This is virtual so that a parameterized suite can run the same set-up in another language.
    virtual QString Language() const { return s("English"); }

    static frmWAB& wizard() { return Forms::Get<frmWAB>(); }

    // Walks every item of the tree in order and returns the first one whose NodeKey matches. If
    // none matches, it records a non-fatal failure and returns nullptr, so the test goes on.
    static QTreeWidgetItem* node(const QString& key)
    {
        for (QTreeWidgetItemIterator it(wizard().tvFolders); *it; ++it) {
            if (NodeKey(*it) == key)
                return *it;
        }
        ADD_FAILURE() << "no node " << key.toStdString();
        return nullptr;
    }

    // Collects the display text of one column, top row first, as the model reports it.
    static QStringList column(int index)
    {
        const ContactListModel* list = wizard().ListModel;
        QStringList texts;
        for (int row = 0; row < list->rowCount(); ++row)
            texts.append(list->index(row, index).data().toString());
        return texts;
    }

    // Clears the old selection first, so that only the listed rows end up selected, each one as a
    // whole row.
    static void select(std::initializer_list<int> rows)
    {
        wizard().ListView1->clearSelection();
        for (const int row : rows)
            wizard().ListView1->selectionModel()->select(wizard().ListModel->index(row, 0),
                                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static int selectedCount() { return int(wizard().ListView1->selectionModel()->selectedRows().size()); }

    // The text in columns goes straight into the SQL. Ordering by ID keeps row positions stable
    // between runs. If the query fails, the failure is recorded and whatever rows holds is
    // returned.
    static QList<QVariantList> phones(const char* columns)
    {
        QList<QVariantList> rows;
        EXPECT_TRUE(DataEnvironment1()
                        .Connection2.Query(s("SELECT ") + s(columns) + s(" FROM tbl_Phones ORDER BY ID"), {}, &rows)
                        .Ok());
        return rows;
    }

    static QStringList messages()
    {
        QStringList texts;
        for (const MsgBoxScript::Shown& shown : MsgBoxScript::Log())
            texts.append(shown.text);
        return texts;
    }

    // The do-while runs at least one pass even for 0 ms. Each pass handles events for up to 10 ms,
    // so the default 20 ms takes about two or more passes.
    static void pump(int milliseconds = 20)
    {
        QElapsedTimer timer;
        timer.start();
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        while (timer.elapsed() < milliseconds);
    }

    TestEnv env;
};

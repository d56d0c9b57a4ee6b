/*
 * The main window, opened with an optional folder to search.
 */
#pragma once

#include <QMainWindow>

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    /* An empty folderArgument leaves the search folder box empty. */
    explicit TfrmMain(const QString& folderArgument, QWidget* parent = nullptr);
};

// SPDX-License-Identifier: MIT
// The high-score boxes: the list, the name box of a new best, and the box that tells a record
// was not kept.
#pragma once

#include "HighScores.h"

class QWidget;

void showHighScoreList(QWidget *parent, const HighScoreTable &table);
// The modal name box; the field's text, or "" for Cancel.
QString askNameBox(QWidget *parent, const QString &prompt, const QString &title, const QString &offered);

// What the player is told when a record could not be stored: which record, why, and where.
QString recordNotKeptText(const RecordOutcome &outcome);
void showRecordNotKept(QWidget *parent, const RecordOutcome &outcome);

// What the player is told at start-up when the file is there but could not be read.
QString recordsNotReadText(const LoadOutcome &outcome);
void showRecordsNotRead(QWidget *parent, const LoadOutcome &outcome);

// A record stored on a thread of its own while the windows go on painting and ticking; the
// player's clicks and keys wait meanwhile and are acted on afterwards.
StoreAccess storeBesideTheWindows();

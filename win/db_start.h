// The database at start-up, until the start-up supervisor runs the database
// start-up itself: every parameter from its default.
#pragma once

void Start_database();

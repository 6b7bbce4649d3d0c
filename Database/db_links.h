// Readers of database values that lower services (slib) use through their
// link tables, installed at the database start-up.
#pragma once

// Fills the entries of util_link that read parameters, for each parameter the
// dictionary has with the expected shape. Entries already set are kept.
void Db_install_links();

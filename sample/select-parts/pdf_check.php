<?php
// Catalogue-rule check of one catalogue code: php pdf_check.php FLAG=<job file> BARCODE=-
// Prints "OK" when the code is within the catalogue, else the error token.
require __DIR__ . '/keld_lib.php';

if (keld_check_main($argv) !== null) {
    echo "OK\n";
}

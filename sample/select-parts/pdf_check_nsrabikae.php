<?php
// Reorder check: the specification check, and the series must still be orderable.
// php pdf_check_nsrabikae.php FLAG=<job file> BARCODE=-
require __DIR__ . '/keld_lib.php';

$checked = keld_check_main($argv);
if ($checked !== null) {
    [$job, $resultDir, $check] = $checked;
    $stopped = array_keys(keld_rules()['REORDER_STOP'] ?? []);
    if (in_array($check['type'], $stopped, true)) {
        keld_fail($resultDir, 'ERR_SINACD_PARA', '再注文できない型式です：' . $check['type']);
    } else {
        echo "OK\n";
    }
}

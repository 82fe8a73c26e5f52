<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>TranslationProbe</name>
    <message>
        <source>Generate Font...</source>
        <translation>Fremde Datei aus dem Startordner</translation>
    </message>
</context>
</TS>

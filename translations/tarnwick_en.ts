<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>ShellTexts</name>
    <message numerus="yes">
        <source>%n platform(s) need a manual check.</source>
        <translation>
            <numerusform>%n platform needs a manual check.</numerusform>
            <numerusform>%n platforms need a manual check.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n site(s) · %1 core</source>
        <translation>
            <numerusform>%n site · %1 core</numerusform>
            <numerusform>%n sites · %1 core</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SitesTexts</name>
    <message numerus="yes">
        <source>%1, %n site(s)</source>
        <translation>
            <numerusform>%1, %n site</numerusform>
            <numerusform>%1, %n sites</numerusform>
        </translation>
    </message>
</context>
</TS>

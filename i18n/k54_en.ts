<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
<context>
    <name>k54</name>
    <message>
        <source>Конфигуратор КЭР-5400-02(03)</source>
        <translation>КЭР-5400-02(03) configurator</translation>
    </message>
    <message>
        <source>КЭР-5400-02(03)</source>
        <translation>КЭР-5400-02(03)</translation>
    </message>
    <message>
        <source>Измерение</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>Текущее время</source>
        <translation>Current time</translation>
    </message>
    <message>
        <source>Компьютер</source>
        <translation>Computer</translation>
    </message>
    <message>
        <source>Прибор</source>
        <translation>Instrument</translation>
    </message>
    <message>
        <source>Подключить</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Отключить</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Адрес</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Скорость</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Режим</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Уставки</source>
        <translation>Setpoints</translation>
    </message>
    <message>
        <source>Индикация</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>Линейный индикатор</source>
        <translation>Bar graph</translation>
    </message>
    <message>
        <source>Токовый выход</source>
        <translation>Current output</translation>
    </message>
    <message>
        <source>Интерфейс</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>Тип датчика (dAt)</source>
        <translation>Sensor type (dAt)</translation>
    </message>
    <message>
        <source>Параметры входа при измерении сопротивления</source>
        <translation>Resistance input</translation>
    </message>
    <message>
        <source>Схема подключения</source>
        <translation>Wiring</translation>
    </message>
    <message>
        <source>Компенсирующее сопротивление </source>
        <translation>Compensating resistance </translation>
    </message>
    <message>
        <source>Компенсирующее сопротивление</source>
        <translation>Compensating resistance</translation>
    </message>
    <message>
        <source>Параметры входа при термопарном измерении </source>
        <translation>Thermocouple input </translation>
    </message>
    <message>
        <source>Компенсация температуры холодного спая</source>
        <translation>Cold junction compensation</translation>
    </message>
    <message>
        <source>Точность индикации (UF)</source>
        <translation>Display precision (UF)</translation>
    </message>
    <message>
        <source>Датчик обрыва (CutE)</source>
        <translation>Break detection (CutE)</translation>
    </message>
    <message>
        <source>Уставки в единицах</source>
        <translation>Setpoints in units</translation>
    </message>
    <message>
        <source>измерения параметра</source>
        <translation>of the measured value</translation>
    </message>
    <message>
        <source>Уставка 1 (US_1)</source>
        <translation>Setpoint 1 (US_1)</translation>
    </message>
    <message>
        <source>Гистерезис 1 (GS_1)</source>
        <translation>Hysteresis 1 (GS_1)</translation>
    </message>
    <message>
        <source>Уставка 2 (US_2)</source>
        <translation>Setpoint 2 (US_2)</translation>
    </message>
    <message>
        <source>Гистерезис 2 (GS_2)</source>
        <translation>Hysteresis 2 (GS_2)</translation>
    </message>
    <message>
        <source>Диапазон преобразования (C_HS)</source>
        <translation>Range mode (C_HS)</translation>
    </message>
    <message>
        <source>Минимум диапазона (DpLo)</source>
        <translation>Range minimum (DpLo)</translation>
    </message>
    <message>
        <source>Максимум диапазона (DpHi)</source>
        <translation>Range maximum (DpHi)</translation>
    </message>
    <message>
        <source>Минимум диапазона (IoLo)</source>
        <translation>Range minimum (IoLo)</translation>
    </message>
    <message>
        <source>Максимум диапазона (IoHi)</source>
        <translation>Range maximum (IoHi)</translation>
    </message>
    <message>
        <source>Цифровой индикатор (Ind)</source>
        <translation>Digital display (Ind)</translation>
    </message>
    <message>
        <source>Усреднение (ndt)</source>
        <translation>Averaging (ndt)</translation>
    </message>
    <message>
        <source>Режим линейного индикатора (Lt)</source>
        <translation>Bar graph mode (Lt)</translation>
    </message>
    <message>
        <source>Вид линейного индикатора (LP)</source>
        <translation>Bar graph style (LP)</translation>
    </message>
    <message>
        <source>Яркость линейного индикатора (LA)</source>
        <translation>Bar graph brightness (LA)</translation>
    </message>
    <message>
        <source>Яркость цифрового индикатора (Ld)</source>
        <translation>Digit brightness (Ld)</translation>
    </message>
    <message>
        <source>Канал 1 (rL1)</source>
        <translation>Channel 1 (rL1)</translation>
    </message>
    <message>
        <source>Канал 2 (rL2)</source>
        <translation>Channel 2 (rL2)</translation>
    </message>
    <message>
        <source>Режим токового выхода (IOdP)</source>
        <translation>Current output mode (IOdP)</translation>
    </message>
    <message>
        <source>Корнеизвлечение (Sqrt)</source>
        <translation>Square root (Sqrt)</translation>
    </message>
    <message>
        <source>Управление входом</source>
        <translation>Input control</translation>
    </message>
    <message>
        <source>Фиксированный режим (I_En)</source>
        <translation>Fixed output (I_En)</translation>
    </message>
    <message>
        <source>Значение (Icod)</source>
        <translation>Value (Icod)</translation>
    </message>
    <message>
        <source>Протокол  обмена</source>
        <translation>Protocol</translation>
    </message>
    <message>
        <source>Установка пароля</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Запись</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>Сброс</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Конфигурация</source>
        <translation>Configuration</translation>
    </message>
    <message>
        <source>Исходная</source>
        <translation>Factory</translation>
    </message>
    <message>
        <source>Сохранить…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>Загрузить…</source>
        <translation>Load…</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Выход из программы</source>
        <translation>Leave the program</translation>
    </message>
    <message>
        <source>Аналогичен выключению и включению питания</source>
        <translation>The same as switching the power off and on</translation>
    </message>
    <message>
        <source>Установка в памяти компьютера заводских установок</source>
        <translation>Sets the factory configuration in the computer's memory</translation>
    </message>
    <message>
        <source>График</source>
        <translation>Trend</translation>
    </message>
    <message>
        <source>Диапазон</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>Аналоговая шкала</source>
        <translation>Analogue scale</translation>
    </message>
    <message>
        <source>Уставка 1</source>
        <translation>Setpoint 1</translation>
    </message>
    <message>
        <source>Уставка 2</source>
        <translation>Setpoint 2</translation>
    </message>
    <message>
        <source>Температура</source>
        <translation>Temperature</translation>
    </message>
    <message>
        <source>0 - 320 Ом</source>
        <translation>0 - 320 Ohm</translation>
    </message>
    <message>
        <source>2-проводная</source>
        <translation>2-wire</translation>
    </message>
    <message>
        <source>2-проводная с компенсацией</source>
        <translation>2-wire, compensated</translation>
    </message>
    <message>
        <source>3-проводная</source>
        <translation>3-wire</translation>
    </message>
    <message>
        <source>4-проводная</source>
        <translation>4-wire</translation>
    </message>
    <message>
        <source>Выключен</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Включен</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Выключено</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>Включено</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Входной полный</source>
        <translation>Input, full</translation>
    </message>
    <message>
        <source>Входной заданный</source>
        <translation>Input, set</translation>
    </message>
    <message>
        <source>Условный полный</source>
        <translation>Scaled, full</translation>
    </message>
    <message>
        <source>Условный заданный</source>
        <translation>Scaled, set</translation>
    </message>
    <message>
        <source>Отключен</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>0 .. 5 мА</source>
        <translation>0 .. 5 mA</translation>
    </message>
    <message>
        <source>0 .. 20 мА</source>
        <translation>0 .. 20 mA</translation>
    </message>
    <message>
        <source>4 .. 20 мА</source>
        <translation>4 .. 20 mA</translation>
    </message>
    <message>
        <source>Риска</source>
        <translation>Line</translation>
    </message>
    <message>
        <source>Столбик</source>
        <translation>Bar</translation>
    </message>
    <message>
        <source>Прямая</source>
        <translation>Direct</translation>
    </message>
    <message>
        <source>Инверсная</source>
        <translation>Inverse</translation>
    </message>
    <message>
        <source>АНА</source>
        <translation>АНА</translation>
    </message>
    <message>
        <source>АПН</source>
        <translation>АПН</translation>
    </message>
    <message>
        <source>НПА</source>
        <translation>НПА</translation>
    </message>
    <message>
        <source>ПНА</source>
        <translation>ПНА</translation>
    </message>
    <message>
        <source>АН</source>
        <translation>АН</translation>
    </message>
    <message>
        <source>НА</source>
        <translation>НА</translation>
    </message>
    <message>
        <source>Н1</source>
        <translation>Н1</translation>
    </message>
    <message>
        <source>Н2</source>
        <translation>Н2</translation>
    </message>
    <message>
        <source>Н3</source>
        <translation>Н3</translation>
    </message>
    <message>
        <source>Термосопротивление 50M  R100/R0=1.4260 (Cu65)</source>
        <translation>RTD 50M  R100/R0=1.4260 (Cu65)</translation>
    </message>
    <message>
        <source>Термосопротивление 53M  R100/R0=1.4260 (Cu63)</source>
        <translation>RTD 53M  R100/R0=1.4260 (Cu63)</translation>
    </message>
    <message>
        <source>Термосопротивление 100M  R100/R0=1.4260 (Cu61)</source>
        <translation>RTD 100M  R100/R0=1.4260 (Cu61)</translation>
    </message>
    <message>
        <source>Термосопротивление 50M  R100/R0=1.4280 (Cu85)</source>
        <translation>RTD 50M  R100/R0=1.4280 (Cu85)</translation>
    </message>
    <message>
        <source>Термосопротивление 53M  R100/R0=1.4280 (Cu83)</source>
        <translation>RTD 53M  R100/R0=1.4280 (Cu83)</translation>
    </message>
    <message>
        <source>Термосопротивление 100M  R100/R0=1.4280 (Cu81)</source>
        <translation>RTD 100M  R100/R0=1.4280 (Cu81)</translation>
    </message>
    <message>
        <source>Термосопротивление 50П  R100/R0=1.3910  (PtH5)</source>
        <translation>RTD 50P  R100/R0=1.3910  (PtH5)</translation>
    </message>
    <message>
        <source>Термосопротивление 100П  R100/R0=1.3910  (PtH1)</source>
        <translation>RTD 100P  R100/R0=1.3910  (PtH1)</translation>
    </message>
    <message>
        <source>Термосопротивление Pt100  R100/R0=1.3850  (Ptb1)</source>
        <translation>RTD Pt100  R100/R0=1.3850  (Ptb1)</translation>
    </message>
    <message>
        <source>Термопара ТЖК (J) (FC)</source>
        <translation>Thermocouple J (FC)</translation>
    </message>
    <message>
        <source>Термопара ХК (L) (HE)</source>
        <translation>Thermocouple L (HE)</translation>
    </message>
    <message>
        <source>Термопара ХА (K) (HA)</source>
        <translation>Thermocouple K (HA)</translation>
    </message>
    <message>
        <source>Термопара ТПП (S) (PP)</source>
        <translation>Thermocouple S (PP)</translation>
    </message>
    <message>
        <source>Термопара ТПР (B) (Pr)</source>
        <translation>Thermocouple B (Pr)</translation>
    </message>
    <message>
        <source>Термопара ТПВ (A-1) (BP)</source>
        <translation>Thermocouple A-1 (BP)</translation>
    </message>
    <message>
        <source>Напряжение 0...20 мВ (U20)</source>
        <translation>Voltage 0...20 mV (U20)</translation>
    </message>
    <message>
        <source>Напряжение 0...50 мВ (U50)</source>
        <translation>Voltage 0...50 mV (U50)</translation>
    </message>
    <message>
        <source>Напряжение 0...100 мВ (U100)</source>
        <translation>Voltage 0...100 mV (U100)</translation>
    </message>
    <message>
        <source>Напряжение 0...1000 мВ (U1V)</source>
        <translation>Voltage 0...1000 mV (U1V)</translation>
    </message>
    <message>
        <source>Входной ток 0...20 мА (I020)</source>
        <translation>Current 0...20 mA (I020)</translation>
    </message>
    <message>
        <source>Входной ток 4...20 мА (I4020)</source>
        <translation>Current 4...20 mA (I4020)</translation>
    </message>
    <message>
        <source>Входной ток 0...5 мА (I05)</source>
        <translation>Current 0...5 mA (I05)</translation>
    </message>
    <message>
        <source>Сопротивление 0...320 Ом (R)</source>
        <translation>Resistance 0...320 Ohm (R)</translation>
    </message>
    <message>
        <source>Ом</source>
        <translation>Ω</translation>
    </message>
    <message>
        <source>мВ</source>
        <translation>mV</translation>
    </message>
    <message>
        <source>мА</source>
        <translation>mA</translation>
    </message>
    <message>
        <source>Прибор не подключен</source>
        <translation>Instrument not connected</translation>
    </message>
    <message>
        <source>Прибор не отвечает</source>
        <translation>The instrument does not answer</translation>
    </message>
    <message>
        <source>Ошибка чтения конфигурации</source>
        <translation>Error reading the configuration</translation>
    </message>
    <message>
        <source>Ошибка записи конфигурации</source>
        <translation>Error writing the configuration</translation>
    </message>
    <message>
        <source>Ошибка записи параметра</source>
        <translation>Error writing a parameter</translation>
    </message>
    <message>
        <source>Ошибка записи пароля</source>
        <translation>Error writing the password</translation>
    </message>
    <message>
        <source>Запись завершена!</source>
        <translation>Writing finished!</translation>
    </message>
    <message>
        <source>Запись конфигурации в прибор!!!</source>
        <translation>Writing the configuration to the instrument!!!</translation>
    </message>
    <message>
        <source>Запись заводской кофигурации</source>
        <translation>Write the factory configuration</translation>
    </message>
    <message>
        <source>Прибор подключен через сетевой порт, линия которого не следует за скоростью, заданной в программе (socket:// или tcp://). Заводская конфигурация задаёт прибору скорость 19200: если у прибора сейчас другая скорость, он перестанет отвечать, пока та же скорость не будет задана на сервере порта. Записать заводскую конфигурацию?</source>
        <translation>The instrument is connected through a network port whose line does not follow a speed set in this program (socket:// or tcp://). The factory configuration sets the instrument&apos;s speed to 19200: if the instrument has another speed now, it stops answering until the device server&apos;s port is set to the same speed. Write the factory configuration?</translation>
    </message>
    <message>
        <source>Неверный формат числа</source>
        <translation>Invalid number format</translation>
    </message>
    <message>
        <source>Ждите!!!</source>
        <translation>Please wait!!!</translation>
    </message>
    <message>
        <source>Пароль не изменен!</source>
        <translation>Password not changed!</translation>
    </message>
    <message>
        <source>Пароль обнулен</source>
        <translation>Password reset</translation>
    </message>
    <message>
        <source>Установлен сервисный пароль</source>
        <translation>Service password set</translation>
    </message>
    <message>
        <source>Записать пароль?</source>
        <translation>Write the password?</translation>
    </message>
    <message>
        <source>Сбросить пароль?</source>
        <translation>Reset the password?</translation>
    </message>
    <message>
        <source>Подтвердите</source>
        <translation>Please confirm</translation>
    </message>
    <message>
        <source>Подтверждение</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>Порт занят другой программой</source>
        <translation>The port is in use by another program</translation>
    </message>
    <message>
        <source>Измерение выключено</source>
        <translation>Measurement is off</translation>
    </message>
    <message>
        <source>График измерения</source>
        <translation>Measurement trend</translation>
    </message>
    <message>
        <source>Интервал</source>
        <translation>Span</translation>
    </message>
    <message>
        <source>Запись…</source>
        <translation>Record…</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Текущее</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>Минимум</source>
        <translation>Minimum</translation>
    </message>
    <message>
        <source>Максимум</source>
        <translation>Maximum</translation>
    </message>
    <message>
        <source>Среднее</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>Всё</source>
        <translation>All</translation>
    </message>
    <message>
        <source>1 мин</source>
        <translation>1 min</translation>
    </message>
    <message>
        <source>10 мин</source>
        <translation>10 min</translation>
    </message>
    <message>
        <source>1 ч</source>
        <translation>1 h</translation>
    </message>
    <message>
        <source>Запись измерения</source>
        <translation>Record the measurement</translation>
    </message>
    <message>
        <source>Не удалось создать файл записи</source>
        <translation>The recording file cannot be made</translation>
    </message>
    <message>
        <source>Ошибка записи в файл, запись остановлена</source>
        <translation>Error writing the file, recording stopped</translation>
    </message>
    <message>
        <source>Сохранить конфигурацию прибора</source>
        <translation>Save the instrument's configuration</translation>
    </message>
    <message>
        <source>Загрузить конфигурацию в прибор</source>
        <translation>Load a configuration into the instrument</translation>
    </message>
    <message>
        <source>Конфигурация прибора (*.json);;Все файлы (*)</source>
        <translation>Instrument configuration (*.json);;All files (*)</translation>
    </message>
    <message>
        <source>CSV (*.csv);;Все файлы (*)</source>
        <translation>CSV (*.csv);;All files (*)</translation>
    </message>
    <message>
        <source>Запись не выполнена: нет резервной копии</source>
        <translation>Not written: no backup</translation>
    </message>
    <message>
        <source>Адрес, скорость и протокол прибора остаются прежними</source>
        <translation>The instrument's address, speed and protocol stay as they were</translation>
    </message>
    <message>
        <source>Поиск на Com%1d. Ждите!</source>
        <translation>Searching on Com%1d. Please wait!</translation>
    </message>
    <message>
        <source>Прибор подключен Com%1d.</source>
        <translation>Instrument connected on Com%1d.</translation>
    </message>
    <message>
        <source>Прибор на Com%1d не обнаружен</source>
        <translation>No instrument found on Com%1d</translation>
    </message>
    <message>
        <source>Прибор отключен Com%1d свободен.</source>
        <translation>Instrument disconnected, Com%1d free.</translation>
    </message>
    <message>
        <source>Язык сменится при следующем запуске программы</source>
        <translation>The language changes at the next start of the program</translation>
    </message>
</context>
</TS>

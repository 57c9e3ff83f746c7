<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>InstallationMetadata</name>
    <message>
        <source>读取安装信息失败: %1</source>
        <translation>读取安装信息失败: %1</translation>
    </message>
</context>
<context>
    <name>SystemMonitor</name>
    <message>
        <source>系统监控数据不可用，请检查 /proc/stat 和 /proc/meminfo 是否可读</source>
        <translation>系统监控数据不可用，请检查 /proc/stat 和 /proc/meminfo 是否可读</translation>
    </message>
</context>
<context>
    <name>Tray</name>
    <message>
        <source>%1（当前）</source>
        <translation>%1（当前）</translation>
    </message>
    <message>
        <source>退出应用</source>
        <translation>退出应用</translation>
    </message>
    <message>
        <source>最小化到托盘</source>
        <translation>最小化到托盘</translation>
    </message>
    <message>
        <source>Ravovod - 客服工作台</source>
        <translation>Ravovod - 客服工作台</translation>
    </message>
    <message>
        <source>会话: %1/%2 在线</source>
        <translation>会话: %1/%2 在线</translation>
    </message>
    <message>
        <source>消息 %1 / 通知中心 %2</source>
        <translation>消息 %1 / 通知中心 %2</translation>
    </message>
    <message>
        <source>未读: %1 条（%2）</source>
        <translation>未读: %1 条（%2）</translation>
    </message>
    <message>
        <source>状态: %1</source>
        <translation>状态: %1</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>多开客服工作台</source>
        <translation>多开客服工作台</translation>
    </message>
    <message>
        <source>新建工作台（已达上限）</source>
        <translation>新建工作台（已达上限）</translation>
    </message>
    <message>
        <source>新建工作台</source>
        <translation>新建工作台</translation>
    </message>
    <message>
        <source>暂无工作台窗口</source>
        <translation>暂无工作台窗口</translation>
    </message>
    <message>
        <source>显示窗口</source>
        <translation>显示窗口</translation>
    </message>
    <message>
        <source>隐藏窗口</source>
        <translation>隐藏窗口</translation>
    </message>
    <message>
        <source>关闭窗口</source>
        <translation>关闭窗口</translation>
    </message>
    <message>
        <source>显示全部</source>
        <translation>显示全部</translation>
    </message>
    <message>
        <source>隐藏全部</source>
        <translation>隐藏全部</translation>
    </message>
    <message>
        <source>关闭全部</source>
        <translation>关闭全部</translation>
    </message>
    <message>
        <source>关闭行为: %1</source>
        <translation>关闭行为: %1</translation>
    </message>
    <message>
        <source>已连接</source>
        <translation>已连接</translation>
    </message>
    <message>
        <source>未连接</source>
        <translation>未连接</translation>
    </message>
    <message>
        <source>显示主窗口</source>
        <translation>显示主窗口</translation>
    </message>
    <message>
        <source>隐藏到托盘</source>
        <translation>隐藏到托盘</translation>
    </message>
    <message>
        <source>连接: %1</source>
        <translation>连接: %1</translation>
    </message>
    <message>
        <source>提示: 请通过标题栏关闭按钮执行关闭逻辑</source>
        <translation>提示: 请通过标题栏关闭按钮执行关闭逻辑</translation>
    </message>
    <message>
        <source>当前关闭行为: %1</source>
        <translation>当前关闭行为: %1</translation>
    </message>
    <message>
        <source>%1 条未读消息</source>
        <translation>%1 条未读消息</translation>
    </message>
</context>
</TS>

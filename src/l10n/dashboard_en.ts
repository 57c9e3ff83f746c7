<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>DashboardAttentionSection</name>
    <message>
        <source>优先处理</source>
        <translation>Priority queue</translation>
    </message>
    <message>
        <source>按风险、到期与未读积压排序，优先处理最需要关注的账号</source>
        <translation>Accounts ordered by risk, expiry, and unread workload</translation>
    </message>
    <message>
        <source>打开会话</source>
        <translation>Open sessions</translation>
    </message>
    <message>
        <source>打开会话管理</source>
        <translation>Open session manager</translation>
    </message>
    <message>
        <source>当前没有待处理事项</source>
        <translation>Everything is clear</translation>
    </message>
    <message>
        <source>未检测到风险、到期或未读积压的账号，可以优先开展新的会话工作。</source>
        <translation>The queue has no account risks, expiries, or unread backlogs.</translation>
    </message>
    <message>
        <source>无风险标记</source>
        <translation>No risks</translation>
    </message>
    <message>
        <source>无到期账号</source>
        <translation>No expiries</translation>
    </message>
    <message>
        <source>未读已清零</source>
        <translation>Inbox clear</translation>
    </message>
</context>
<context>
    <name>DashboardConnectionStrip</name>
    <message>
        <source>%1 / %2 在线</source>
        <translation>%1 / %2 online</translation>
    </message>
</context>
<context>
    <name>DashboardFocusToolbar</name>
    <message>
        <source>账号聚焦</source>
        <translation>Account focus</translation>
    </message>
</context>
<context>
    <name>DashboardHeader</name>
    <message>
        <source>工作台概览</source>
        <translation>Workspace overview</translation>
    </message>
    <message>
        <source>围绕当前客服负载、账号可用性与运行准备度安排下一步操作。</source>
        <translation>Turn live workload, account availability, and runtime readiness into the next action.</translation>
    </message>
    <message>
        <source>会话管理</source>
        <translation>Sessions</translation>
    </message>
    <message>
        <source>刷新概览数据</source>
        <translation>Refresh overview</translation>
    </message>
</context>
<context>
    <name>DashboardOperations</name>
    <message>
        <source>账号可用性</source>
        <translation>Account availability</translation>
    </message>
    <message>
        <source>聚合账号在线、离线、到期与风险标记，快速判断工作面是否健康</source>
        <translation>A compact view of the current account fleet</translation>
    </message>
    <message>
        <source>暂未接入账号</source>
        <translation>No accounts yet</translation>
    </message>
    <message>
        <source>绑定账号后即可在此查看工作台可用性。</source>
        <translation>Bind an account to start seeing workspace availability.</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>离线</source>
        <translation>Offline</translation>
    </message>
    <message>
        <source>运行准备度</source>
        <translation>Runtime readiness</translation>
    </message>
    <message>
        <source>从当前账号配置快照汇总环境、代理与自动化覆盖情况</source>
        <translation>Configuration coverage from the current account snapshot</translation>
    </message>
    <message>
        <source>暂无配置数据</source>
        <translation>No setup data yet</translation>
    </message>
    <message>
        <source>账号接入后，将在此展示运行配置覆盖情况。</source>
        <translation>Readiness will appear after accounts are connected.</translation>
    </message>
    <message>
        <source>指纹环境</source>
        <translation>Fingerprint environment</translation>
    </message>
    <message>
        <source>会话代理</source>
        <translation>Session proxy</translation>
    </message>
    <message>
        <source>AI 自动回复</source>
        <translation>AI auto-reply</translation>
    </message>
    <message>
        <source>地区覆盖</source>
        <translation>Regional coverage</translation>
    </message>
    <message>
        <source>按当前账号资料统计，展示覆盖量最高的地区</source>
        <translation>Top regions among the current account scope</translation>
    </message>
    <message>
        <source>暂无地区数据</source>
        <translation>No regional data</translation>
    </message>
    <message>
        <source>账号资料包含地区信息后，将在此展示覆盖情况。</source>
        <translation>Region coverage will appear after account data is available.</translation>
    </message>
    <message>
        <source>快捷操作</source>
        <translation>Quick actions</translation>
    </message>
    <message>
        <source>将概览判断直接转化为下一步操作，减少层级跳转</source>
        <translation>Go directly to the next operational step</translation>
    </message>
    <message>
        <source>会话管理</source>
        <comment>quick action</comment>
        <translation>Open sessions</translation>
    </message>
    <message>
        <source>刷新数据</source>
        <translation>Refresh data</translation>
    </message>
    <message>
        <source>到期/欠费</source>
        <translation>Expired or overdue</translation>
    </message>
    <message>
        <source>风险标记/封禁</source>
        <translation>Risk-flagged or banned</translation>
    </message>
</context>
<context>
    <name>DashboardScreen</name>
    <message>
        <source>管理账号</source>
        <translation>Accounts</translation>
    </message>
    <message>
        <source>聚焦账号</source>
        <translation>Focused accounts</translation>
    </message>
    <message>
        <source>当前已接入工作台</source>
        <translation>In the workspace</translation>
    </message>
    <message>
        <source>当前聚焦范围</source>
        <translation>Current focus scope</translation>
    </message>
    <message>
        <source>在线账号</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>可用登录上下文</source>
        <translation>Ready to work</translation>
    </message>
    <message>
        <source>待处理未读</source>
        <translation>Pending unread</translation>
    </message>
    <message>
        <source>消息与通知合计</source>
        <translation>Messages and alerts</translation>
    </message>
    <message>
        <source>重点关注</source>
        <translation>Needs attention</translation>
    </message>
    <message>
        <source>风险、到期或未读积压</source>
        <translation>Risk, expiry, or backlog</translation>
    </message>
</context>
<context>
    <name>DashboardTexts</name>
    <message>
        <source>待处理优先</source>
        <translation>Pending first</translation>
    </message>
    <message>
        <source>在线账号</source>
        <translation>Online</translation>
    </message>
    <message>
        <source>风险账号</source>
        <translation>Risk</translation>
    </message>
    <message>
        <source>全部账号</source>
        <translation>All accounts</translation>
    </message>
    <message>
        <source>优先查看未读、到期和风险账号</source>
        <translation>Unread, overdue, and risky accounts first</translation>
    </message>
    <message>
        <source>只查看当前可承接会话的账号</source>
        <translation>Accounts ready to handle conversations now</translation>
    </message>
    <message>
        <source>聚焦需要安全或续费处理的账号</source>
        <translation>Accounts that need security or renewal attention</translation>
    </message>
    <message>
        <source>查看工作台的完整实时全貌</source>
        <translation>See the full workstation picture</translation>
    </message>
    <message>
        <source>当前范围 %1 / %2 个账号</source>
        <translation>%1 / %2 accounts in scope</translation>
    </message>
    <message>
        <source>当前范围 %1 / %2</source>
        <translation>%1 / %2 in scope</translation>
    </message>
    <message>
        <source>实时快照 · %1</source>
        <translation>Live snapshot · %1</translation>
    </message>
    <message>
        <source>实时服务已连接</source>
        <translation>Live service connected</translation>
    </message>
    <message>
        <source>新会话与账号状态会实时同步。</source>
        <translation>New conversations and account updates are syncing.</translation>
    </message>
    <message>
        <source>正在恢复连接</source>
        <translation>Restoring connection</translation>
    </message>
    <message>
        <source>连接恢复后将自动继续接收实时更新。</source>
        <translation>Live updates will resume automatically when connected.</translation>
    </message>
    <message>
        <source>实时服务需要关注</source>
        <translation>Live service needs attention</translation>
    </message>
    <message>
        <source>部分实时更新可能延迟，请检查连接状态。</source>
        <translation>Some live updates may be delayed. Check the connection status.</translation>
    </message>
    <message>
        <source>实时服务等待连接</source>
        <translation>Live service is waiting</translation>
    </message>
    <message>
        <source>服务可用后工作台会自动建立连接。</source>
        <translation>The workspace will reconnect when the service is available.</translation>
    </message>
    <message>
        <source>风险</source>
        <translation>Risk</translation>
    </message>
    <message>
        <source>账号安全或可用状态需要人工确认</source>
        <translation>Account security or availability needs review</translation>
    </message>
    <message>
        <source>已到期</source>
        <translation>Expired</translation>
    </message>
    <message>
        <source>续费或登录上下文需要处理</source>
        <translation>Renewal or login context needs attention</translation>
    </message>
    <message>
        <source>未读</source>
        <translation>Unread</translation>
    </message>
    <message numerus="yes">
        <source>%n 条未读待处理</source>
        <translation>
            <numerusform>%n unread item(s) waiting</numerusform>
            <numerusform>%n unread item(s) waiting</numerusform>
        </translation>
    </message>
    <message>
        <source>刷新概览失败，请检查网络后重试</source>
        <translation>Could not refresh overview. Check your network and try again.</translation>
    </message>
    <message>
        <source>zh_CN</source>
        <extracomment>The locale whose weekday and month names the snapshot date uses</extracomment>
        <translation>en_US</translation>
    </message>
    <message>
        <source>M月d日 ddd</source>
        <extracomment>The snapshot date (Qt date format: weekday, month and day)</extracomment>
        <translation>ddd, MMM d</translation>
    </message>
    <message>
        <source>封禁</source>
        <translation>Banned</translation>
    </message>
</context>
</TS>

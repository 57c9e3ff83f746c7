<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>MonitorPanel</name>
    <message>
        <source>监控不可用</source>
        <translation>Unavailable</translation>
    </message>
    <message>
        <source>内存</source>
        <translation>Memory</translation>
    </message>
    <message>
        <source>系统状态</source>
        <translation>System status</translation>
    </message>
    <message>
        <source>CPU 趋势</source>
        <translation>CPU trend</translation>
    </message>
    <message>
        <source>内存趋势</source>
        <translation>Memory trend</translation>
    </message>
    <message>
        <source>最新采样 %1</source>
        <translation>Latest sample %1</translation>
    </message>
    <message>
        <source>等待采样</source>
        <translation>Waiting for samples</translation>
    </message>
    <message>
        <source>监控数据采集中</source>
        <translation>Collecting monitor data</translation>
    </message>
    <message>
        <source>系统监控暂不可用</source>
        <translation>System monitor unavailable</translation>
    </message>
    <message>
        <source>系统监控会每 5 秒补充一次采样点，稍后这里会显示趋势。</source>
        <translation>A new sample is added every 5 seconds. Trends will appear shortly.</translation>
    </message>
    <message>
        <source>CPU 均值</source>
        <translation>CPU average</translation>
    </message>
    <message>
        <source>当前窗口内采样均值</source>
        <translation>Average within the current window</translation>
    </message>
    <message>
        <source>暂无有效采样</source>
        <translation>No valid samples yet</translation>
    </message>
    <message>
        <source>内存均值</source>
        <translation>Memory average</translation>
    </message>
    <message>
        <source>采样点数</source>
        <translation>Samples</translation>
    </message>
    <message>
        <source>默认每 5 秒写入一次</source>
        <translation>One sample every 5 seconds by default</translation>
    </message>
</context>
<context>
    <name>PriorityCard</name>
    <message>
        <source>重点账号名单</source>
        <translation>Priority account list</translation>
    </message>
    <message>
        <source>当前聚焦 %1 / %2</source>
        <translation>Focused %1 / %2</translation>
    </message>
    <message>
        <source>当前筛选下没有重点账号</source>
        <translation>No priority accounts in the current filter</translation>
    </message>
    <message>
        <source>可以切换账号聚焦条件，或等待新的消息与通知进入工作台。</source>
        <translation>Switch the account focus or wait for new messages and notifications to arrive.</translation>
    </message>
</context>
<context>
    <name>PriorityTile</name>
    <message>
        <source>打开会话</source>
        <translation>Open chat</translation>
    </message>
    <message>
        <source>未读 %1</source>
        <translation>Unread %1</translation>
    </message>
    <message>
        <source>通知 %1</source>
        <translation>Alerts %1</translation>
    </message>
    <message>
        <source>风险账号</source>
        <comment>pill</comment>
        <translation>Risk account</translation>
    </message>
    <message>
        <source>状态稳定</source>
        <translation>Stable</translation>
    </message>
    <message>
        <source>粉丝</source>
        <translation>Followers</translation>
    </message>
    <message>
        <source>账号影响力快照</source>
        <translation>Influence snapshot</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>当前发送量</source>
        <translation>Current sent volume</translation>
    </message>
    <message>
        <source>作品</source>
        <translation>Posts</translation>
    </message>
    <message>
        <source>内容资产规模</source>
        <translation>Content asset scale</translation>
    </message>
    <message>
        <source>地区</source>
        <translation>Region</translation>
    </message>
    <message>
        <source>未分配</source>
        <translation>Unassigned</translation>
    </message>
    <message>
        <source>当前归属地区</source>
        <translation>Assigned region</translation>
    </message>
</context>
<context>
    <name>ProfilePanel</name>
    <message>
        <source>没有可分析的账号画像</source>
        <translation>No account profile data to analyze</translation>
    </message>
    <message>
        <source>当前筛选结果为空，切换聚焦条件后这里会恢复显示。</source>
        <translation>The current filter returned no accounts. Change the focus filter to restore this panel.</translation>
    </message>
    <message>
        <source>平均粉丝数</source>
        <translation>Avg. followers</translation>
    </message>
    <message>
        <source>筛选内 %1 个账号均值</source>
        <translation>Average across %1 filtered accounts</translation>
    </message>
    <message>
        <source>平均发送量</source>
        <translation>Avg. sent count</translation>
    </message>
    <message>
        <source>按账号当前快照统计</source>
        <translation>Based on the latest per-account snapshot</translation>
    </message>
    <message>
        <source>本地指纹</source>
        <translation>Local fingerprints</translation>
    </message>
    <message>
        <source>云端配置 %1 个</source>
        <translation>%1 configured in cloud</translation>
    </message>
    <message>
        <source>AI 自动回复</source>
        <translation>AI auto-reply</translation>
    </message>
    <message>
        <source>企业号 %1 个</source>
        <translation>%1 business accounts</translation>
    </message>
    <message>
        <source>本地指纹覆盖率</source>
        <translation>Local fingerprint coverage</translation>
    </message>
    <message>
        <source>优先保证本地工作台恢复与稳定承接能力</source>
        <translation>Prioritize reliable workstation recovery and stable conversation handling.</translation>
    </message>
    <message>
        <source>AI 自动回复启用率</source>
        <translation>AI auto-reply coverage</translation>
    </message>
    <message>
        <source>用于衡量当前筛选账号的自动承接密度</source>
        <translation>Indicates how much of the current account set can be handled automatically.</translation>
    </message>
    <message>
        <source>标签分层 Top 6</source>
        <translation>Top 6 labels</translation>
    </message>
    <message>
        <source>当前筛选下暂无标签分层数据</source>
        <translation>No label segmentation data in the current filter</translation>
    </message>
</context>
<context>
    <name>SourcesPanel</name>
    <message>
        <source>总会话</source>
        <translation>Total conversations</translation>
    </message>
    <message>
        <source>当前客服可见会话池</source>
        <translation>Conversation pool visible to the current support agent</translation>
    </message>
    <message>
        <source>未读会话</source>
        <translation>Unread conversations</translation>
    </message>
    <message>
        <source>仍有积压待处理</source>
        <translation>Still waiting to be handled</translation>
    </message>
    <message>
        <source>入站消息</source>
        <translation>Inbound messages</translation>
    </message>
    <message>
        <source>服务端趋势统计口径</source>
        <translation>Server-side trend statistics</translation>
    </message>
    <message>
        <source>出站消息</source>
        <translation>Outbound messages</translation>
    </message>
    <message>
        <source>当前待处理</source>
        <translation>Current backlog</translation>
    </message>
    <message>
        <source>所有来源合并口径</source>
        <translation>Merged across all sources</translation>
    </message>
    <message>
        <source>当前筛选账号口径</source>
        <translation>Current filtered accounts only</translation>
    </message>
    <message>
        <source>通知中心未读</source>
        <translation>Unread in center</translation>
    </message>
    <message>
        <source>标题栏通知面板</source>
        <translation>Title-bar notification panel</translation>
    </message>
    <message>
        <source>当前筛选账号 TikTok 通知</source>
        <translation>TikTok notifications for filtered accounts</translation>
    </message>
    <message>
        <source>账号通知角标</source>
        <translation>Account badges</translation>
    </message>
    <message>
        <source>账号列表角标</source>
        <translation>Badge count on account cards</translation>
    </message>
    <message>
        <source>当前聚焦</source>
        <translation>Current focus</translation>
    </message>
    <message>
        <source>影响下方排序与重点名单</source>
        <translation>Affects sorting and the priority list below</translation>
    </message>
    <message>
        <source>最近 %1 天暂无可用的消息趋势样本，通常意味着当前绑定账号还没有形成稳定会话流量。</source>
        <translation>No usable message trend samples were found in the last %1 days. This usually means the bound accounts have not formed a stable conversation flow yet.</translation>
    </message>
    <message>
        <source>趋势窗口 %1 天</source>
        <translation>%1-day window</translation>
    </message>
    <message>
        <source>占比 %1</source>
        <translation>Share %1</translation>
    </message>
    <message>
        <source>暂无待处理项</source>
        <translation>No pending items</translation>
    </message>
    <message>
        <source>入站/出站趋势由服务端聚合，会话与通知来源仍保持当前桌面端实时上下文。</source>
        <translation>Inbound and outbound trends are aggregated by the server, while conversations and notification sources still keep the current desktop realtime context.</translation>
    </message>
    <message>
        <source>来源构成只统计当前工作台已落到本地状态树的数据，避免把未同步的远端数据混入口径。</source>
        <translation>The source mix only counts data that already landed in the local workstation state tree, so unsynced remote data is excluded.</translation>
    </message>
    <message>
        <source>当前已切换到账号筛选视角，主管/系统通知仍属全局消息，因此未计入当前待处理口径。</source>
        <translation>You are viewing a filtered account focus. Supervisor and system notices remain global, so they are excluded from the current backlog metric.</translation>
    </message>
</context>
<context>
    <name>StatisticsScreenState</name>
    <message>
        <source>刷新统计数据失败: %1</source>
        <translation>Failed to refresh statistics: %1</translation>
    </message>
</context>
<context>
    <name>StatsAnalysisRow</name>
    <message>
        <source>账号画像与分层</source>
        <translation>Account profile and segmentation</translation>
    </message>
    <message>
        <source>经营画像</source>
        <translation>Business profile</translation>
    </message>
    <message>
        <source>实时资源监控</source>
        <translation>Real-time resource monitor</translation>
    </message>
</context>
<context>
    <name>StatsHeader</name>
    <message>
        <source>数据统计中心</source>
        <translation>Statistics center</translation>
    </message>
    <message>
        <source>把当前客服负载、账号健康度和系统运行状态放在同一个工作台里。</source>
        <translation>Bring current support workload, account health, and system status into one workstation.</translation>
    </message>
    <message>
        <source>%1 · 已聚焦 %2 / %3 个账号</source>
        <translation>%1 · Focused %2 / %3 accounts</translation>
    </message>
    <message>
        <source>窗口 %1</source>
        <translation>Window %1</translation>
    </message>
    <message>
        <source>数据范围 服务端聚合 + 本地监控</source>
        <translation>Data scope: server aggregation + local monitoring</translation>
    </message>
    <message>
        <source>数据范围 本地真实快照</source>
        <translation>Data scope: local live snapshot</translation>
    </message>
    <message>
        <source>当前工作视角</source>
        <translation>Current work view</translation>
    </message>
    <message>
        <source>当前聚焦</source>
        <translation>Focus</translation>
    </message>
    <message>
        <source>待处理池</source>
        <translation>Backlog pool</translation>
    </message>
    <message>
        <source>私信 + 全局通知合并口径</source>
        <translation>DM + global notifications</translation>
    </message>
    <message>
        <source>私信 + 当前筛选账号 TikTok 通知</source>
        <translation>DM + TikTok notifications from filtered accounts</translation>
    </message>
    <message>
        <source>账号覆盖</source>
        <translation>Coverage</translation>
    </message>
    <message>
        <source>当前筛选下纳入统计</source>
        <translation>Included in current filter</translation>
    </message>
    <message>
        <source>刷新中</source>
        <translation>Refreshing</translation>
    </message>
    <message>
        <source>刷新统计</source>
        <translation>Refresh stats</translation>
    </message>
    <message>
        <source>账号与消息统计来自服务端聚合，资源监控继续使用当前客户端本地采样。</source>
        <translation>Account and message metrics come from server aggregation. Resource monitoring still uses local client sampling.</translation>
    </message>
    <message>
        <source>当前仍以本地已同步快照为准；若服务端统计暂不可用，会自动回退本地口径。</source>
        <translation>Currently using local synced snapshots. If server statistics are unavailable, the page falls back automatically.</translation>
    </message>
</context>
<context>
    <name>StatsOverviewRow</name>
    <message>
        <source>账号状态分布</source>
        <translation>Account status breakdown</translation>
    </message>
    <message>
        <source>消息与通知来源</source>
        <translation>Message and notification sources</translation>
    </message>
    <message>
        <source>实时快照</source>
        <translation>Live snapshot</translation>
    </message>
</context>
<context>
    <name>StatsSummaryCard</name>
    <message>
        <source>已聚焦</source>
        <translation>Focused</translation>
    </message>
    <message>
        <source>回到全局视角</source>
        <translation>Back to the global view</translation>
    </message>
    <message>
        <source>点击聚焦 %1</source>
        <translation>Tap to focus: %1</translation>
    </message>
</context>
<context>
    <name>StatsSummarySection</name>
    <message>
        <source>待处理总量</source>
        <translation>Total backlog</translation>
    </message>
    <message>
        <source>未读会话 %1 · 私信未读 %2</source>
        <translation>Unread conversations %1 · Unread DMs %2</translation>
    </message>
    <message>
        <source>私信未读 %1 · 通知中心 %2</source>
        <translation>Unread DMs %1 · Notification center %2</translation>
    </message>
    <message>
        <source>私信未读 %1 · 筛选账号通知 %2</source>
        <translation>Unread DMs %1 · Filtered account notifications %2</translation>
    </message>
    <message>
        <source>在线承接账号</source>
        <translation>Online handling accounts</translation>
    </message>
    <message>
        <source>在线率 %1</source>
        <translation>Online rate %1</translation>
    </message>
    <message>
        <source>过期 %1 · 欠费 %2 · 封禁 %3</source>
        <translation>Expired %1 · Overdue %2 · Banned %3</translation>
    </message>
    <message>
        <source>企业号占比</source>
        <translation>Business share</translation>
    </message>
    <message>
        <source>企业号 %1</source>
        <translation>Business %1</translation>
    </message>
    <message>
        <source>通知中心</source>
        <translation>Notification center</translation>
    </message>
    <message>
        <source>TikTok %1 · 系统 %2</source>
        <translation>TikTok %1 · System %2</translation>
    </message>
    <message>
        <source>筛选账号 TikTok %1 · 全局系统 %2</source>
        <translation>Filtered TikTok %1 · Global system %2</translation>
    </message>
    <message>
        <source>高风险账号</source>
        <translation>High-risk accounts</translation>
    </message>
</context>
<context>
    <name>StatsTexts</name>
    <message>
        <source>待处理优先</source>
        <translation>Pending first</translation>
    </message>
    <message>
        <source>在线账号</source>
        <translation>Online accounts</translation>
    </message>
    <message>
        <source>风险账号</source>
        <translation>Risk accounts</translation>
    </message>
    <message>
        <source>企业号</source>
        <translation>Business accounts</translation>
    </message>
    <message>
        <source>全部账号</source>
        <translation>All accounts</translation>
    </message>
    <message>
        <source>优先关注未读、通知和异常状态</source>
        <translation>Prioritize unread, notifications, and issues</translation>
    </message>
    <message>
        <source>只看当前可立即承接会话的账号</source>
        <translation>Only accounts ready to take conversations now</translation>
    </message>
    <message>
        <source>聚焦风险、欠费、封禁或异常账号</source>
        <translation>Focus on risky, overdue, banned, or abnormal accounts</translation>
    </message>
    <message>
        <source>查看企业号经营表现和负载</source>
        <translation>Review business account performance and load</translation>
    </message>
    <message>
        <source>查看完整工作台全貌</source>
        <translation>See the full workstation picture</translation>
    </message>
    <message>
        <source>最近1分钟</source>
        <translation>Last 1 min</translation>
    </message>
    <message>
        <source>最近5分钟</source>
        <translation>Last 5 min</translation>
    </message>
    <message>
        <source>最近3分钟</source>
        <translation>Last 3 min</translation>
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
        <source>已过期</source>
        <translation>Expired</translation>
    </message>
    <message>
        <source>欠费</source>
        <translation>Overdue</translation>
    </message>
    <message>
        <source>封禁</source>
        <translation>Banned</translation>
    </message>
    <message>
        <source>账号私信未读</source>
        <translation>Unread account DMs</translation>
    </message>
    <message>
        <source>TikTok通知</source>
        <translation>TikTok notifications</translation>
    </message>
    <message>
        <source>主管通知</source>
        <translation>Supervisor notices</translation>
    </message>
    <message>
        <source>系统消息</source>
        <translation>System messages</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>过高</source>
        <translation>High</translation>
    </message>
    <message>
        <source>不可用</source>
        <translation>Unavailable</translation>
    </message>
    <message>
        <source>系统异常</source>
        <translation>System abnormal</translation>
    </message>
    <message>
        <source>部分服务异常</source>
        <translation>Partial service issues</translation>
    </message>
    <message>
        <source>正常运行</source>
        <translation>Running normally</translation>
    </message>
    <message>
        <source>监控不可用</source>
        <translation>Monitor unavailable</translation>
    </message>
    <message>
        <source>存在 %1 个高风险账号</source>
        <translation>%1 high-risk accounts detected</translation>
    </message>
    <message>
        <source>通知中心有 %1 条待处理</source>
        <translation>%1 notifications pending in the notification center</translation>
    </message>
    <message>
        <source>筛选账号有 %1 条通知待处理</source>
        <translation>%1 TikTok notifications pending in filtered accounts</translation>
    </message>
    <message>
        <source>私信池有 %1 条未读</source>
        <translation>%1 unread DMs in the pool</translation>
    </message>
    <message>
        <source>当前整体负载平稳</source>
        <translation>Overall workload is stable</translation>
    </message>
    <message>
        <source>有 %1 条未读私信</source>
        <translation>%1 unread DMs waiting</translation>
    </message>
    <message>
        <source>有 %1 条通知待处理</source>
        <translation>%1 notifications pending</translation>
    </message>
    <message>
        <source>账号处于风险态</source>
        <translation>account is in a risk state</translation>
    </message>
    <message>
        <source>账号已过期</source>
        <translation>account expired</translation>
    </message>
    <message>
        <source>账号欠费待处理</source>
        <translation>arrears need attention</translation>
    </message>
    <message>
        <source>账号封禁需人工介入</source>
        <translation>banned account needs manual follow-up</translation>
    </message>
    <message>
        <source>当前可直接承接会话</source>
        <translation>ready to handle conversations now</translation>
    </message>
    <message>
        <source>当前离线，需确认连接状态</source>
        <translation>currently offline, check the connection state</translation>
    </message>
    <message>
        <source>该账号当前数据稳定，进入重点名单主要因为综合活跃度较高。</source>
        <translation>This account is currently stable and made the priority list because of overall activity.</translation>
    </message>
    <message>
        <source>优先原因：%1</source>
        <translation>Why prioritized: %1</translation>
    </message>
    <message>
        <source>%1，%2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>已封禁</source>
        <translation>Banned</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>Unknown</translation>
    </message>
    <message>
        <source>企业号</source>
        <comment>account type</comment>
        <translation>Business</translation>
    </message>
    <message>
        <source>个人号</source>
        <translation>Personal</translation>
    </message>
    <message>
        <source>普通号</source>
        <translation>Standard</translation>
    </message>
</context>
<context>
    <name>StatsToolbar</name>
    <message>
        <source>统计视角切换</source>
        <translation>Statistics view switcher</translation>
    </message>
    <message>
        <source>监控窗口</source>
        <translation>Monitor window</translation>
    </message>
    <message>
        <source>只影响资源趋势图的观察范围，不改变账号统计口径。</source>
        <translation>Only affects the resource trend range, not account metrics.</translation>
    </message>
    <message>
        <source>账号聚焦</source>
        <translation>Account focus</translation>
    </message>
</context>
<context>
    <name>StatsWarningBanner</name>
    <message>
        <source>服务端统计刷新失败，当前先展示最近一次成功快照。原因：</source>
        <translation>Server statistics refresh failed. Showing the latest successful snapshot for now. Reason: </translation>
    </message>
    <message>
        <source>服务端统计暂不可用，页面已回退到本地统计快照。原因：</source>
        <translation>Server statistics are currently unavailable. The page has fallen back to the local snapshot. Reason: </translation>
    </message>
</context>
<context>
    <name>StatusPanel</name>
    <message>
        <source>暂无状态数据</source>
        <translation>No status data yet</translation>
    </message>
    <message>
        <source>当账号列表加载完成后，这里会自动显示状态分布。</source>
        <translation>The status breakdown will appear automatically after the account list finishes loading.</translation>
    </message>
    <message>
        <source>当前筛选下暂无账号</source>
        <translation>No accounts in the current filter</translation>
    </message>
    <message>
        <source>地区分布 Top 6</source>
        <translation>Top 6 regions</translation>
    </message>
    <message>
        <source>当前筛选下暂无地区信息</source>
        <translation>No region information in the current filter</translation>
    </message>
    <message>
        <source>图表和地区榜单会随着“账号聚焦”条件同步变化，方便快速切换关注视角。</source>
        <translation>The chart and region ranking update with the current account focus so you can switch attention quickly.</translation>
    </message>
    <message>
        <source>共 %1 个账号，在线 %2 个，高风险 %3 个</source>
        <translation>%1 accounts, %2 online, %3 high-risk</translation>
    </message>
</context>
<context>
    <name>StatusRing</name>
    <message>
        <source>筛选账号</source>
        <translation>Filtered</translation>
    </message>
</context>
<context>
    <name>SystemMonitor</name>
    <message>
        <source>系统监控暂不可用</source>
        <translation>System monitor unavailable</translation>
    </message>
</context>
<context>
    <name>TrendChart</name>
    <message>
        <source>入站</source>
        <translation>Inbound</translation>
    </message>
    <message>
        <source>出站</source>
        <translation>Outbound</translation>
    </message>
</context>
</TS>

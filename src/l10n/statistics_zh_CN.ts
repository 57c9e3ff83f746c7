<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>MonitorPanel</name>
    <message>
        <source>监控不可用</source>
        <translation>监控不可用</translation>
    </message>
    <message>
        <source>内存</source>
        <translation>内存</translation>
    </message>
    <message>
        <source>系统状态</source>
        <translation>系统状态</translation>
    </message>
    <message>
        <source>CPU 趋势</source>
        <translation>CPU 趋势</translation>
    </message>
    <message>
        <source>内存趋势</source>
        <translation>内存趋势</translation>
    </message>
    <message>
        <source>最新采样 %1</source>
        <translation>最新采样 %1</translation>
    </message>
    <message>
        <source>等待采样</source>
        <translation>等待采样</translation>
    </message>
    <message>
        <source>监控数据采集中</source>
        <translation>监控数据采集中</translation>
    </message>
    <message>
        <source>系统监控暂不可用</source>
        <translation>系统监控暂不可用</translation>
    </message>
    <message>
        <source>系统监控会每 5 秒补充一次采样点，稍后这里会显示趋势。</source>
        <translation>系统监控会每 5 秒补充一次采样点，稍后这里会显示趋势。</translation>
    </message>
    <message>
        <source>CPU 均值</source>
        <translation>CPU 均值</translation>
    </message>
    <message>
        <source>当前窗口内采样均值</source>
        <translation>当前窗口内采样均值</translation>
    </message>
    <message>
        <source>暂无有效采样</source>
        <translation>暂无有效采样</translation>
    </message>
    <message>
        <source>内存均值</source>
        <translation>内存均值</translation>
    </message>
    <message>
        <source>采样点数</source>
        <translation>采样点数</translation>
    </message>
    <message>
        <source>默认每 5 秒写入一次</source>
        <translation>默认每 5 秒写入一次</translation>
    </message>
</context>
<context>
    <name>PriorityCard</name>
    <message>
        <source>重点账号名单</source>
        <translation>重点账号名单</translation>
    </message>
    <message>
        <source>当前聚焦 %1 / %2</source>
        <translation>当前聚焦 %1 / %2</translation>
    </message>
    <message>
        <source>当前筛选下没有重点账号</source>
        <translation>当前筛选下没有重点账号</translation>
    </message>
    <message>
        <source>可以切换账号聚焦条件，或等待新的消息与通知进入工作台。</source>
        <translation>可以切换账号聚焦条件，或等待新的消息与通知进入工作台。</translation>
    </message>
</context>
<context>
    <name>PriorityTile</name>
    <message>
        <source>打开会话</source>
        <translation>打开会话</translation>
    </message>
    <message>
        <source>未读 %1</source>
        <translation>未读 %1</translation>
    </message>
    <message>
        <source>通知 %1</source>
        <translation>通知 %1</translation>
    </message>
    <message>
        <source>风险账号</source>
        <comment>pill</comment>
        <translation>风险账号</translation>
    </message>
    <message>
        <source>状态稳定</source>
        <translation>状态稳定</translation>
    </message>
    <message>
        <source>粉丝</source>
        <translation>粉丝</translation>
    </message>
    <message>
        <source>账号影响力快照</source>
        <translation>账号影响力快照</translation>
    </message>
    <message>
        <source>发送</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>当前发送量</source>
        <translation>当前发送量</translation>
    </message>
    <message>
        <source>作品</source>
        <translation>作品</translation>
    </message>
    <message>
        <source>内容资产规模</source>
        <translation>内容资产规模</translation>
    </message>
    <message>
        <source>地区</source>
        <translation>地区</translation>
    </message>
    <message>
        <source>未分配</source>
        <translation>未分配</translation>
    </message>
    <message>
        <source>当前归属地区</source>
        <translation>当前归属地区</translation>
    </message>
</context>
<context>
    <name>ProfilePanel</name>
    <message>
        <source>没有可分析的账号画像</source>
        <translation>没有可分析的账号画像</translation>
    </message>
    <message>
        <source>当前筛选结果为空，切换聚焦条件后这里会恢复显示。</source>
        <translation>当前筛选结果为空，切换聚焦条件后这里会恢复显示。</translation>
    </message>
    <message>
        <source>平均粉丝数</source>
        <translation>平均粉丝数</translation>
    </message>
    <message>
        <source>筛选内 %1 个账号均值</source>
        <translation>筛选内 %1 个账号均值</translation>
    </message>
    <message>
        <source>平均发送量</source>
        <translation>平均发送量</translation>
    </message>
    <message>
        <source>按账号当前快照统计</source>
        <translation>按账号当前快照统计</translation>
    </message>
    <message>
        <source>本地指纹</source>
        <translation>本地指纹</translation>
    </message>
    <message>
        <source>云端配置 %1 个</source>
        <translation>云端配置 %1 个</translation>
    </message>
    <message>
        <source>AI 自动回复</source>
        <translation>AI 自动回复</translation>
    </message>
    <message>
        <source>企业号 %1 个</source>
        <translation>企业号 %1 个</translation>
    </message>
    <message>
        <source>本地指纹覆盖率</source>
        <translation>本地指纹覆盖率</translation>
    </message>
    <message>
        <source>优先保证本地工作台恢复与稳定承接能力</source>
        <translation>优先保证本地工作台恢复与稳定承接能力</translation>
    </message>
    <message>
        <source>AI 自动回复启用率</source>
        <translation>AI 自动回复启用率</translation>
    </message>
    <message>
        <source>用于衡量当前筛选账号的自动承接密度</source>
        <translation>用于衡量当前筛选账号的自动承接密度</translation>
    </message>
    <message>
        <source>标签分层 Top 6</source>
        <translation>标签分层 Top 6</translation>
    </message>
    <message>
        <source>当前筛选下暂无标签分层数据</source>
        <translation>当前筛选下暂无标签分层数据</translation>
    </message>
</context>
<context>
    <name>SourcesPanel</name>
    <message>
        <source>总会话</source>
        <translation>总会话</translation>
    </message>
    <message>
        <source>当前客服可见会话池</source>
        <translation>当前客服可见会话池</translation>
    </message>
    <message>
        <source>未读会话</source>
        <translation>未读会话</translation>
    </message>
    <message>
        <source>仍有积压待处理</source>
        <translation>仍有积压待处理</translation>
    </message>
    <message>
        <source>入站消息</source>
        <translation>入站消息</translation>
    </message>
    <message>
        <source>服务端趋势统计口径</source>
        <translation>服务端趋势统计口径</translation>
    </message>
    <message>
        <source>出站消息</source>
        <translation>出站消息</translation>
    </message>
    <message>
        <source>当前待处理</source>
        <translation>当前待处理</translation>
    </message>
    <message>
        <source>所有来源合并口径</source>
        <translation>所有来源合并口径</translation>
    </message>
    <message>
        <source>当前筛选账号口径</source>
        <translation>当前筛选账号口径</translation>
    </message>
    <message>
        <source>通知中心未读</source>
        <translation>通知中心未读</translation>
    </message>
    <message>
        <source>标题栏通知面板</source>
        <translation>标题栏通知面板</translation>
    </message>
    <message>
        <source>当前筛选账号 TikTok 通知</source>
        <translation>当前筛选账号 TikTok 通知</translation>
    </message>
    <message>
        <source>账号通知角标</source>
        <translation>账号通知角标</translation>
    </message>
    <message>
        <source>账号列表角标</source>
        <translation>账号列表角标</translation>
    </message>
    <message>
        <source>当前聚焦</source>
        <translation>当前聚焦</translation>
    </message>
    <message>
        <source>影响下方排序与重点名单</source>
        <translation>影响下方排序与重点名单</translation>
    </message>
    <message>
        <source>最近 %1 天暂无可用的消息趋势样本，通常意味着当前绑定账号还没有形成稳定会话流量。</source>
        <translation>最近 %1 天暂无可用的消息趋势样本，通常意味着当前绑定账号还没有形成稳定会话流量。</translation>
    </message>
    <message>
        <source>趋势窗口 %1 天</source>
        <translation>趋势窗口 %1 天</translation>
    </message>
    <message>
        <source>占比 %1</source>
        <translation>占比 %1</translation>
    </message>
    <message>
        <source>暂无待处理项</source>
        <translation>暂无待处理项</translation>
    </message>
    <message>
        <source>入站/出站趋势由服务端聚合，会话与通知来源仍保持当前桌面端实时上下文。</source>
        <translation>入站/出站趋势由服务端聚合，会话与通知来源仍保持当前桌面端实时上下文。</translation>
    </message>
    <message>
        <source>来源构成只统计当前工作台已落到本地状态树的数据，避免把未同步的远端数据混入口径。</source>
        <translation>来源构成只统计当前工作台已落到本地状态树的数据，避免把未同步的远端数据混入口径。</translation>
    </message>
    <message>
        <source>当前已切换到账号筛选视角，主管/系统通知仍属全局消息，因此未计入当前待处理口径。</source>
        <translation>当前已切换到账号筛选视角，主管/系统通知仍属全局消息，因此未计入当前待处理口径。</translation>
    </message>
</context>
<context>
    <name>StatisticsScreenState</name>
    <message>
        <source>刷新统计数据失败: %1</source>
        <translation>刷新统计数据失败: %1</translation>
    </message>
</context>
<context>
    <name>StatsAnalysisRow</name>
    <message>
        <source>账号画像与分层</source>
        <translation>账号画像与分层</translation>
    </message>
    <message>
        <source>经营画像</source>
        <translation>经营画像</translation>
    </message>
    <message>
        <source>实时资源监控</source>
        <translation>实时资源监控</translation>
    </message>
</context>
<context>
    <name>StatsHeader</name>
    <message>
        <source>数据统计中心</source>
        <translation>数据统计中心</translation>
    </message>
    <message>
        <source>把当前客服负载、账号健康度和系统运行状态放在同一个工作台里。</source>
        <translation>把当前客服负载、账号健康度和系统运行状态放在同一个工作台里。</translation>
    </message>
    <message>
        <source>%1 · 已聚焦 %2 / %3 个账号</source>
        <translation>%1 · 已聚焦 %2 / %3 个账号</translation>
    </message>
    <message>
        <source>窗口 %1</source>
        <translation>窗口 %1</translation>
    </message>
    <message>
        <source>数据范围 服务端聚合 + 本地监控</source>
        <translation>数据范围 服务端聚合 + 本地监控</translation>
    </message>
    <message>
        <source>数据范围 本地真实快照</source>
        <translation>数据范围 本地真实快照</translation>
    </message>
    <message>
        <source>当前工作视角</source>
        <translation>当前工作视角</translation>
    </message>
    <message>
        <source>当前聚焦</source>
        <translation>当前聚焦</translation>
    </message>
    <message>
        <source>待处理池</source>
        <translation>待处理池</translation>
    </message>
    <message>
        <source>私信 + 全局通知合并口径</source>
        <translation>私信 + 全局通知合并口径</translation>
    </message>
    <message>
        <source>私信 + 当前筛选账号 TikTok 通知</source>
        <translation>私信 + 当前筛选账号 TikTok 通知</translation>
    </message>
    <message>
        <source>账号覆盖</source>
        <translation>账号覆盖</translation>
    </message>
    <message>
        <source>当前筛选下纳入统计</source>
        <translation>当前筛选下纳入统计</translation>
    </message>
    <message>
        <source>刷新中</source>
        <translation>刷新中</translation>
    </message>
    <message>
        <source>刷新统计</source>
        <translation>刷新统计</translation>
    </message>
    <message>
        <source>账号与消息统计来自服务端聚合，资源监控继续使用当前客户端本地采样。</source>
        <translation>账号与消息统计来自服务端聚合，资源监控继续使用当前客户端本地采样。</translation>
    </message>
    <message>
        <source>当前仍以本地已同步快照为准；若服务端统计暂不可用，会自动回退本地口径。</source>
        <translation>当前仍以本地已同步快照为准；若服务端统计暂不可用，会自动回退本地口径。</translation>
    </message>
</context>
<context>
    <name>StatsOverviewRow</name>
    <message>
        <source>账号状态分布</source>
        <translation>账号状态分布</translation>
    </message>
    <message>
        <source>消息与通知来源</source>
        <translation>消息与通知来源</translation>
    </message>
    <message>
        <source>实时快照</source>
        <translation>实时快照</translation>
    </message>
</context>
<context>
    <name>StatsSummaryCard</name>
    <message>
        <source>已聚焦</source>
        <translation>已聚焦</translation>
    </message>
    <message>
        <source>回到全局视角</source>
        <translation>回到全局视角</translation>
    </message>
    <message>
        <source>点击聚焦 %1</source>
        <translation>点击聚焦 %1</translation>
    </message>
</context>
<context>
    <name>StatsSummarySection</name>
    <message>
        <source>待处理总量</source>
        <translation>待处理总量</translation>
    </message>
    <message>
        <source>未读会话 %1 · 私信未读 %2</source>
        <translation>未读会话 %1 · 私信未读 %2</translation>
    </message>
    <message>
        <source>私信未读 %1 · 通知中心 %2</source>
        <translation>私信未读 %1 · 通知中心 %2</translation>
    </message>
    <message>
        <source>私信未读 %1 · 筛选账号通知 %2</source>
        <translation>私信未读 %1 · 筛选账号通知 %2</translation>
    </message>
    <message>
        <source>在线承接账号</source>
        <translation>在线承接账号</translation>
    </message>
    <message>
        <source>在线率 %1</source>
        <translation>在线率 %1</translation>
    </message>
    <message>
        <source>过期 %1 · 欠费 %2 · 封禁 %3</source>
        <translation>过期 %1 · 欠费 %2 · 封禁 %3</translation>
    </message>
    <message>
        <source>企业号占比</source>
        <translation>企业号占比</translation>
    </message>
    <message>
        <source>企业号 %1</source>
        <translation>企业号 %1</translation>
    </message>
    <message>
        <source>通知中心</source>
        <translation>通知中心</translation>
    </message>
    <message>
        <source>TikTok %1 · 系统 %2</source>
        <translation>TikTok %1 · 系统 %2</translation>
    </message>
    <message>
        <source>筛选账号 TikTok %1 · 全局系统 %2</source>
        <translation>筛选账号 TikTok %1 · 全局系统 %2</translation>
    </message>
    <message>
        <source>高风险账号</source>
        <translation>高风险账号</translation>
    </message>
</context>
<context>
    <name>StatsTexts</name>
    <message>
        <source>待处理优先</source>
        <translation>待处理优先</translation>
    </message>
    <message>
        <source>在线账号</source>
        <translation>在线账号</translation>
    </message>
    <message>
        <source>风险账号</source>
        <translation>风险账号</translation>
    </message>
    <message>
        <source>企业号</source>
        <translation>企业号</translation>
    </message>
    <message>
        <source>全部账号</source>
        <translation>全部账号</translation>
    </message>
    <message>
        <source>优先关注未读、通知和异常状态</source>
        <translation>优先关注未读、通知和异常状态</translation>
    </message>
    <message>
        <source>只看当前可立即承接会话的账号</source>
        <translation>只看当前可立即承接会话的账号</translation>
    </message>
    <message>
        <source>聚焦风险、欠费、封禁或异常账号</source>
        <translation>聚焦风险、欠费、封禁或异常账号</translation>
    </message>
    <message>
        <source>查看企业号经营表现和负载</source>
        <translation>查看企业号经营表现和负载</translation>
    </message>
    <message>
        <source>查看完整工作台全貌</source>
        <translation>查看完整工作台全貌</translation>
    </message>
    <message>
        <source>最近1分钟</source>
        <translation>最近1分钟</translation>
    </message>
    <message>
        <source>最近5分钟</source>
        <translation>最近5分钟</translation>
    </message>
    <message>
        <source>最近3分钟</source>
        <translation>最近3分钟</translation>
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
        <source>已过期</source>
        <translation>已过期</translation>
    </message>
    <message>
        <source>欠费</source>
        <translation>欠费</translation>
    </message>
    <message>
        <source>封禁</source>
        <translation>封禁</translation>
    </message>
    <message>
        <source>账号私信未读</source>
        <translation>账号私信未读</translation>
    </message>
    <message>
        <source>TikTok通知</source>
        <translation>TikTok通知</translation>
    </message>
    <message>
        <source>主管通知</source>
        <translation>主管通知</translation>
    </message>
    <message>
        <source>系统消息</source>
        <translation>系统消息</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>正常</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>过高</source>
        <translation>过高</translation>
    </message>
    <message>
        <source>不可用</source>
        <translation>不可用</translation>
    </message>
    <message>
        <source>系统异常</source>
        <translation>系统异常</translation>
    </message>
    <message>
        <source>部分服务异常</source>
        <translation>部分服务异常</translation>
    </message>
    <message>
        <source>正常运行</source>
        <translation>正常运行</translation>
    </message>
    <message>
        <source>监控不可用</source>
        <translation>监控不可用</translation>
    </message>
    <message>
        <source>存在 %1 个高风险账号</source>
        <translation>存在 %1 个高风险账号</translation>
    </message>
    <message>
        <source>通知中心有 %1 条待处理</source>
        <translation>通知中心有 %1 条待处理</translation>
    </message>
    <message>
        <source>筛选账号有 %1 条通知待处理</source>
        <translation>筛选账号有 %1 条通知待处理</translation>
    </message>
    <message>
        <source>私信池有 %1 条未读</source>
        <translation>私信池有 %1 条未读</translation>
    </message>
    <message>
        <source>当前整体负载平稳</source>
        <translation>当前整体负载平稳</translation>
    </message>
    <message>
        <source>有 %1 条未读私信</source>
        <translation>有 %1 条未读私信</translation>
    </message>
    <message>
        <source>有 %1 条通知待处理</source>
        <translation>有 %1 条通知待处理</translation>
    </message>
    <message>
        <source>账号处于风险态</source>
        <translation>账号处于风险态</translation>
    </message>
    <message>
        <source>账号已过期</source>
        <translation>账号已过期</translation>
    </message>
    <message>
        <source>账号欠费待处理</source>
        <translation>账号欠费待处理</translation>
    </message>
    <message>
        <source>账号封禁需人工介入</source>
        <translation>账号封禁需人工介入</translation>
    </message>
    <message>
        <source>当前可直接承接会话</source>
        <translation>当前可直接承接会话</translation>
    </message>
    <message>
        <source>当前离线，需确认连接状态</source>
        <translation>当前离线，需确认连接状态</translation>
    </message>
    <message>
        <source>该账号当前数据稳定，进入重点名单主要因为综合活跃度较高。</source>
        <translation>该账号当前数据稳定，进入重点名单主要因为综合活跃度较高。</translation>
    </message>
    <message>
        <source>优先原因：%1</source>
        <translation>优先原因：%1</translation>
    </message>
    <message>
        <source>%1，%2</source>
        <translation>%1，%2</translation>
    </message>
    <message>
        <source>已封禁</source>
        <translation>已封禁</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>企业号</source>
        <comment>account type</comment>
        <translation>企业号</translation>
    </message>
    <message>
        <source>个人号</source>
        <translation>个人号</translation>
    </message>
    <message>
        <source>普通号</source>
        <translation>普通号</translation>
    </message>
</context>
<context>
    <name>StatsToolbar</name>
    <message>
        <source>统计视角切换</source>
        <translation>统计视角切换</translation>
    </message>
    <message>
        <source>监控窗口</source>
        <translation>监控窗口</translation>
    </message>
    <message>
        <source>只影响资源趋势图的观察范围，不改变账号统计口径。</source>
        <translation>只影响资源趋势图的观察范围，不改变账号统计口径。</translation>
    </message>
    <message>
        <source>账号聚焦</source>
        <translation>账号聚焦</translation>
    </message>
</context>
<context>
    <name>StatsWarningBanner</name>
    <message>
        <source>服务端统计刷新失败，当前先展示最近一次成功快照。原因：</source>
        <translation>服务端统计刷新失败，当前先展示最近一次成功快照。原因：</translation>
    </message>
    <message>
        <source>服务端统计暂不可用，页面已回退到本地统计快照。原因：</source>
        <translation>服务端统计暂不可用，页面已回退到本地统计快照。原因：</translation>
    </message>
</context>
<context>
    <name>StatusPanel</name>
    <message>
        <source>暂无状态数据</source>
        <translation>暂无状态数据</translation>
    </message>
    <message>
        <source>当账号列表加载完成后，这里会自动显示状态分布。</source>
        <translation>当账号列表加载完成后，这里会自动显示状态分布。</translation>
    </message>
    <message>
        <source>当前筛选下暂无账号</source>
        <translation>当前筛选下暂无账号</translation>
    </message>
    <message>
        <source>地区分布 Top 6</source>
        <translation>地区分布 Top 6</translation>
    </message>
    <message>
        <source>当前筛选下暂无地区信息</source>
        <translation>当前筛选下暂无地区信息</translation>
    </message>
    <message>
        <source>图表和地区榜单会随着“账号聚焦”条件同步变化，方便快速切换关注视角。</source>
        <translation>图表和地区榜单会随着“账号聚焦”条件同步变化，方便快速切换关注视角。</translation>
    </message>
    <message>
        <source>共 %1 个账号，在线 %2 个，高风险 %3 个</source>
        <translation>共 %1 个账号，在线 %2 个，高风险 %3 个</translation>
    </message>
</context>
<context>
    <name>StatusRing</name>
    <message>
        <source>筛选账号</source>
        <translation>筛选账号</translation>
    </message>
</context>
<context>
    <name>SystemMonitor</name>
    <message>
        <source>系统监控暂不可用</source>
        <translation>系统监控暂不可用</translation>
    </message>
</context>
<context>
    <name>TrendChart</name>
    <message>
        <source>入站</source>
        <translation>入站</translation>
    </message>
    <message>
        <source>出站</source>
        <translation>出站</translation>
    </message>
</context>
</TS>

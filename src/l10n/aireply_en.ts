<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AIAutoReplyPanel</name>
    <message>
        <source>服务端返回异常</source>
        <translation>Server returned an error</translation>
    </message>
    <message>
        <source>当前账号只有只读权限</source>
        <translation>This account is read-only</translation>
    </message>
    <message>
        <source>当前账号缺少发送权限，因此只能只读查看 AI 建议。</source>
        <translation>This account does not have send permission, so AI suggestions are read-only.</translation>
    </message>
    <message>
        <source>请联系管理员开启 can_use_auto_reply 后再处理 AI 自动回复。</source>
        <translation>Ask an administrator to enable can_use_auto_reply before handling AI auto-replies.</translation>
    </message>
    <message>
        <source>状态总览</source>
        <translation>Runtime Overview</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>未选中账号</source>
        <translation>No account selected</translation>
    </message>
    <message>
        <source>切换左侧账号后，这里会展示该账号的服务端 AI 状态。</source>
        <translation>Switch the selected account to inspect its server-managed AI status.</translation>
    </message>
    <message>
        <source>AI 已启用</source>
        <translation>AI Enabled</translation>
    </message>
    <message>
        <source>AI 未启用</source>
        <translation>AI Disabled</translation>
    </message>
    <message>
        <source>全自动发送</source>
        <translation>Auto Send</translation>
    </message>
    <message>
        <source>人工审核</source>
        <translation>Manual Review</translation>
    </message>
    <message>
        <source>当前待审核</source>
        <translation>Pending</translation>
    </message>
    <message>
        <source>待审核</source>
        <translation>Pending</translation>
    </message>
    <message>
        <source>24h 触发</source>
        <translation>Triggered 24h</translation>
    </message>
    <message>
        <source>24h 已发送</source>
        <translation>Sent 24h</translation>
    </message>
    <message>
        <source>可审核账号</source>
        <translation>Reviewable</translation>
    </message>
    <message>
        <source>24h 失败</source>
        <translation>Failed 24h</translation>
    </message>
    <message>
        <source>待审核建议</source>
        <translation>Pending Suggestions</translation>
    </message>
    <message>
        <source>当前没有待审核 AI 建议</source>
        <translation>There are no pending AI suggestions right now.</translation>
    </message>
    <message>
        <source>服务端会在新的入站文本消息完成入库后异步生成建议，并通过 WebSocket 实时推送到这里。</source>
        <translation>The server will asynchronously generate suggestions after inbound text messages are stored and push them here in real time.</translation>
    </message>
    <message>
        <source>最近执行记录</source>
        <translation>Recent Activity</translation>
    </message>
    <message>
        <source>当前还没有执行记录</source>
        <translation>There are no recent execution records yet.</translation>
    </message>
    <message>
        <source>这里优先展示服务端返回的最近执行记录，并叠加当前会话的实时更新。</source>
        <translation>This section prioritizes recent execution records returned by the server and overlays live updates for the current conversation.</translation>
    </message>
</context>
<context>
    <name>AIAutoReplyPanelState</name>
    <message>
        <source>AI 建议已采纳并发送</source>
        <translation>The AI suggestion has been approved and sent.</translation>
    </message>
    <message>
        <source>AI 建议已驳回</source>
        <translation>The AI suggestion has been rejected.</translation>
    </message>
    <message>
        <source>该条回复已经发送完成，不能再次采纳发送。</source>
        <translation>This reply has already been sent and cannot be sent again.</translation>
    </message>
    <message>
        <source>当前记录不是待审核建议，不能执行采纳发送。</source>
        <translation>This record is not pending review and cannot be approved for sending.</translation>
    </message>
    <message>
        <source>当前记录不是待审核建议，不能执行驳回。</source>
        <translation>This record is not pending review and cannot be rejected.</translation>
    </message>
    <message>
        <source>最终发送内容不能为空</source>
        <translation>Final reply content cannot be empty.</translation>
    </message>
    <message>
        <source>采纳发送失败：%1</source>
        <translation>Approve &amp; send failed: %1</translation>
    </message>
    <message>
        <source>驳回失败：%1</source>
        <translation>Reject failed: %1</translation>
    </message>
</context>
<context>
    <name>AIFocusedRunView</name>
    <message>
        <source>客户最新消息</source>
        <translation>Latest customer message</translation>
    </message>
    <message>
        <source>暂无客户最新消息摘要</source>
        <translation>No latest customer message snapshot.</translation>
    </message>
    <message>
        <source>AI 原始建议</source>
        <translation>Original AI suggestion</translation>
    </message>
    <message>
        <source>最终发送内容</source>
        <translation>Final reply content</translation>
    </message>
    <message>
        <source>暂无可展示的回复内容</source>
        <translation>No reply content is available.</translation>
    </message>
    <message>
        <source>可以在 AI 建议基础上继续微调</source>
        <translation>Refine the AI suggestion before sending.</translation>
    </message>
    <message>
        <source>审核备注</source>
        <translation>Review Note</translation>
    </message>
    <message>
        <source>可选，记录驳回原因或人工修改思路</source>
        <translation>Optional. Record the rejection reason or manual adjustment rationale.</translation>
    </message>
    <message>
        <source>失败原因</source>
        <translation>Failure reason</translation>
    </message>
    <message>
        <source>当前账号没有发送权限，因此只能只读查看建议。</source>
        <translation>This account does not have send permission, so the suggestion is read-only.</translation>
    </message>
    <message>
        <source>当前账号未开启 AI 审核权限，因此这里只能查看服务端建议。</source>
        <translation>This account cannot review AI suggestions yet, so the panel is read-only.</translation>
    </message>
    <message>
        <source>驳回</source>
        <translation>Reject</translation>
    </message>
    <message>
        <source>采纳发送</source>
        <translation>Approve &amp; Send</translation>
    </message>
</context>
<context>
    <name>AIReviewTexts</name>
    <message>
        <source>排队中</source>
        <translation>Queued</translation>
    </message>
    <message>
        <source>生成中</source>
        <translation>Generating</translation>
    </message>
    <message>
        <source>待审核</source>
        <translation>Pending</translation>
    </message>
    <message>
        <source>待发送</source>
        <translation>Approved</translation>
    </message>
    <message>
        <source>拟人延迟中</source>
        <translation>Humanized Delay</translation>
    </message>
    <message>
        <source>发送中</source>
        <translation>Sending</translation>
    </message>
    <message>
        <source>已发送</source>
        <translation>Sent</translation>
    </message>
    <message>
        <source>已驳回</source>
        <translation>Rejected</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>已跳过</source>
        <translation>Skipped</translation>
    </message>
    <message>
        <source>当前展示历史发送详情</source>
        <translation>Viewing sent record details</translation>
    </message>
    <message>
        <source>当前展示失败记录详情</source>
        <translation>Viewing failed record details</translation>
    </message>
    <message>
        <source>当前展示拟人延迟详情</source>
        <translation>Viewing humanized delay details</translation>
    </message>
    <message>
        <source>当前展示发送中详情</source>
        <translation>Viewing sending details</translation>
    </message>
    <message>
        <source>当前展示驳回记录详情</source>
        <translation>Viewing rejected record details</translation>
    </message>
    <message>
        <source>当前展示运行详情</source>
        <translation>Viewing run details</translation>
    </message>
    <message>
        <source>该条 AI 回复已经发送完成，这里只做追溯展示，不能再次点击发送。</source>
        <translation>This AI reply has already been sent. The panel is now read-only and cannot send it again.</translation>
    </message>
    <message>
        <source>该条执行已经失败，请重点查看失败原因与最终发送内容，当前不能直接再次发送。</source>
        <translation>This execution failed. Review the failure reason and final reply content. It cannot be sent again from here.</translation>
    </message>
    <message>
        <source>服务端正在按拟人发送节奏排队延迟发送，当前无需人工重复操作。</source>
        <translation>The server is delaying this reply to simulate human timing. No manual resend is needed.</translation>
    </message>
    <message>
        <source>服务端正在发送这条回复，当前只展示执行详情，暂不能再次操作。</source>
        <translation>The server is currently sending this reply. The panel is read-only until the send finishes.</translation>
    </message>
    <message>
        <source>该条建议已经被驳回，这里保留完整追溯信息，但不会再次进入发送动作。</source>
        <translation>This suggestion was already rejected. The panel keeps the full audit details, but it will not be sent.</translation>
    </message>
    <message>
        <source>当前展示的是最近执行记录详情，只有待审核建议才允许继续采纳发送。</source>
        <translation>You are viewing a recent execution record. Only pending suggestions can be approved and sent.</translation>
    </message>
    <message>
        <source>已发送，禁止重复发送</source>
        <translation>Already sent</translation>
    </message>
    <message>
        <source>失败记录，仅供查看</source>
        <translation>Failed record</translation>
    </message>
    <message>
        <source>拟人延迟发送中</source>
        <translation>Humanized delay</translation>
    </message>
    <message>
        <source>服务端发送中</source>
        <translation>Sending in progress</translation>
    </message>
    <message>
        <source>已驳回记录</source>
        <translation>Rejected record</translation>
    </message>
    <message>
        <source>当前记录不可操作</source>
        <translation>Read-only record</translation>
    </message>
    <message>
        <source>这条回复已经完成发送，当前面板只保留详情查看能力。</source>
        <translation>This reply has already been sent. The panel is now for detail viewing only.</translation>
    </message>
    <message>
        <source>请先查看失败原因。当前面板不支持直接重放这条历史记录。</source>
        <translation>Review the failure reason first. This panel does not replay the historical record directly.</translation>
    </message>
    <message>
        <source>服务端正在按拟人节奏处理这条回复，不需要再次点击发送。</source>
        <translation>The server is sending this reply with a humanized delay, so no manual resend is required.</translation>
    </message>
    <message>
        <source>这条回复已经进入发送流程，请等待服务端完成。</source>
        <translation>This reply is already in the sending pipeline. Wait for the server to finish.</translation>
    </message>
    <message>
        <source>该条建议已经被驳回，因此这里只做审计留痕展示。</source>
        <translation>This suggestion was already rejected, so the panel only preserves the audit detail.</translation>
    </message>
    <message>
        <source>只有待审核建议才会开放驳回和采纳发送按钮。</source>
        <translation>Only pending suggestions expose the reject and approve-send actions.</translation>
    </message>
    <message>
        <source>会话 %1</source>
        <translation>Conversation %1</translation>
    </message>
    <message>
        <source>当前会话</source>
        <translation>Current Conversation</translation>
    </message>
    <message>
        <source>计划发送：%1，延迟 %2 秒</source>
        <translation>Scheduled send: %1, delayed by %2s</translation>
    </message>
    <message>
        <source>计划发送：%1</source>
        <translation>Scheduled send: %1</translation>
    </message>
    <message>
        <source>计划时间 %1</source>
        <translation>Planned at %1</translation>
    </message>
</context>
</TS>

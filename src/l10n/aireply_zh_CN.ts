<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>AIAutoReplyPanel</name>
    <message>
        <source>服务端返回异常</source>
        <translation>服务端返回异常</translation>
    </message>
    <message>
        <source>当前账号只有只读权限</source>
        <translation>当前账号只有只读权限</translation>
    </message>
    <message>
        <source>当前账号缺少发送权限，因此只能只读查看 AI 建议。</source>
        <translation>当前账号缺少发送权限，因此只能只读查看 AI 建议。</translation>
    </message>
    <message>
        <source>请联系管理员开启 can_use_auto_reply 后再处理 AI 自动回复。</source>
        <translation>请联系管理员开启 can_use_auto_reply 后再处理 AI 自动回复。</translation>
    </message>
    <message>
        <source>状态总览</source>
        <translation>状态总览</translation>
    </message>
    <message>
        <source>刷新</source>
        <translation>刷新</translation>
    </message>
    <message>
        <source>未选中账号</source>
        <translation>未选中账号</translation>
    </message>
    <message>
        <source>切换左侧账号后，这里会展示该账号的服务端 AI 状态。</source>
        <translation>切换左侧账号后，这里会展示该账号的服务端 AI 状态。</translation>
    </message>
    <message>
        <source>AI 已启用</source>
        <translation>AI 已启用</translation>
    </message>
    <message>
        <source>AI 未启用</source>
        <translation>AI 未启用</translation>
    </message>
    <message>
        <source>全自动发送</source>
        <translation>全自动发送</translation>
    </message>
    <message>
        <source>人工审核</source>
        <translation>人工审核</translation>
    </message>
    <message>
        <source>当前待审核</source>
        <translation>当前待审核</translation>
    </message>
    <message>
        <source>待审核</source>
        <translation>待审核</translation>
    </message>
    <message>
        <source>24h 触发</source>
        <translation>24h 触发</translation>
    </message>
    <message>
        <source>24h 已发送</source>
        <translation>24h 已发送</translation>
    </message>
    <message>
        <source>可审核账号</source>
        <translation>可审核账号</translation>
    </message>
    <message>
        <source>24h 失败</source>
        <translation>24h 失败</translation>
    </message>
    <message>
        <source>待审核建议</source>
        <translation>待审核建议</translation>
    </message>
    <message>
        <source>当前没有待审核 AI 建议</source>
        <translation>当前没有待审核 AI 建议</translation>
    </message>
    <message>
        <source>服务端会在新的入站文本消息完成入库后异步生成建议，并通过 WebSocket 实时推送到这里。</source>
        <translation>服务端会在新的入站文本消息完成入库后异步生成建议，并通过 WebSocket 实时推送到这里。</translation>
    </message>
    <message>
        <source>最近执行记录</source>
        <translation>最近执行记录</translation>
    </message>
    <message>
        <source>当前还没有执行记录</source>
        <translation>当前还没有执行记录</translation>
    </message>
    <message>
        <source>这里优先展示服务端返回的最近执行记录，并叠加当前会话的实时更新。</source>
        <translation>这里优先展示服务端返回的最近执行记录，并叠加当前会话的实时更新。</translation>
    </message>
</context>
<context>
    <name>AIAutoReplyPanelState</name>
    <message>
        <source>AI 建议已采纳并发送</source>
        <translation>AI 建议已采纳并发送</translation>
    </message>
    <message>
        <source>AI 建议已驳回</source>
        <translation>AI 建议已驳回</translation>
    </message>
    <message>
        <source>该条回复已经发送完成，不能再次采纳发送。</source>
        <translation>该条回复已经发送完成，不能再次采纳发送。</translation>
    </message>
    <message>
        <source>当前记录不是待审核建议，不能执行采纳发送。</source>
        <translation>当前记录不是待审核建议，不能执行采纳发送。</translation>
    </message>
    <message>
        <source>当前记录不是待审核建议，不能执行驳回。</source>
        <translation>当前记录不是待审核建议，不能执行驳回。</translation>
    </message>
    <message>
        <source>最终发送内容不能为空</source>
        <translation>最终发送内容不能为空</translation>
    </message>
    <message>
        <source>采纳发送失败：%1</source>
        <translation>采纳发送失败：%1</translation>
    </message>
    <message>
        <source>驳回失败：%1</source>
        <translation>驳回失败：%1</translation>
    </message>
</context>
<context>
    <name>AIFocusedRunView</name>
    <message>
        <source>客户最新消息</source>
        <translation>客户最新消息</translation>
    </message>
    <message>
        <source>暂无客户最新消息摘要</source>
        <translation>暂无客户最新消息摘要</translation>
    </message>
    <message>
        <source>AI 原始建议</source>
        <translation>AI 原始建议</translation>
    </message>
    <message>
        <source>最终发送内容</source>
        <translation>最终发送内容</translation>
    </message>
    <message>
        <source>暂无可展示的回复内容</source>
        <translation>暂无可展示的回复内容</translation>
    </message>
    <message>
        <source>可以在 AI 建议基础上继续微调</source>
        <translation>可以在 AI 建议基础上继续微调</translation>
    </message>
    <message>
        <source>审核备注</source>
        <translation>审核备注</translation>
    </message>
    <message>
        <source>可选，记录驳回原因或人工修改思路</source>
        <translation>可选，记录驳回原因或人工修改思路</translation>
    </message>
    <message>
        <source>失败原因</source>
        <translation>失败原因</translation>
    </message>
    <message>
        <source>当前账号没有发送权限，因此只能只读查看建议。</source>
        <translation>当前账号没有发送权限，因此只能只读查看建议。</translation>
    </message>
    <message>
        <source>当前账号未开启 AI 审核权限，因此这里只能查看服务端建议。</source>
        <translation>当前账号未开启 AI 审核权限，因此这里只能查看服务端建议。</translation>
    </message>
    <message>
        <source>驳回</source>
        <translation>驳回</translation>
    </message>
    <message>
        <source>采纳发送</source>
        <translation>采纳发送</translation>
    </message>
</context>
<context>
    <name>AIReviewTexts</name>
    <message>
        <source>排队中</source>
        <translation>排队中</translation>
    </message>
    <message>
        <source>生成中</source>
        <translation>生成中</translation>
    </message>
    <message>
        <source>待审核</source>
        <translation>待审核</translation>
    </message>
    <message>
        <source>待发送</source>
        <translation>待发送</translation>
    </message>
    <message>
        <source>拟人延迟中</source>
        <translation>拟人延迟中</translation>
    </message>
    <message>
        <source>发送中</source>
        <translation>发送中</translation>
    </message>
    <message>
        <source>已发送</source>
        <translation>已发送</translation>
    </message>
    <message>
        <source>已驳回</source>
        <translation>已驳回</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>已跳过</source>
        <translation>已跳过</translation>
    </message>
    <message>
        <source>当前展示历史发送详情</source>
        <translation>当前展示历史发送详情</translation>
    </message>
    <message>
        <source>当前展示失败记录详情</source>
        <translation>当前展示失败记录详情</translation>
    </message>
    <message>
        <source>当前展示拟人延迟详情</source>
        <translation>当前展示拟人延迟详情</translation>
    </message>
    <message>
        <source>当前展示发送中详情</source>
        <translation>当前展示发送中详情</translation>
    </message>
    <message>
        <source>当前展示驳回记录详情</source>
        <translation>当前展示驳回记录详情</translation>
    </message>
    <message>
        <source>当前展示运行详情</source>
        <translation>当前展示运行详情</translation>
    </message>
    <message>
        <source>该条 AI 回复已经发送完成，这里只做追溯展示，不能再次点击发送。</source>
        <translation>该条 AI 回复已经发送完成，这里只做追溯展示，不能再次点击发送。</translation>
    </message>
    <message>
        <source>该条执行已经失败，请重点查看失败原因与最终发送内容，当前不能直接再次发送。</source>
        <translation>该条执行已经失败，请重点查看失败原因与最终发送内容，当前不能直接再次发送。</translation>
    </message>
    <message>
        <source>服务端正在按拟人发送节奏排队延迟发送，当前无需人工重复操作。</source>
        <translation>服务端正在按拟人发送节奏排队延迟发送，当前无需人工重复操作。</translation>
    </message>
    <message>
        <source>服务端正在发送这条回复，当前只展示执行详情，暂不能再次操作。</source>
        <translation>服务端正在发送这条回复，当前只展示执行详情，暂不能再次操作。</translation>
    </message>
    <message>
        <source>该条建议已经被驳回，这里保留完整追溯信息，但不会再次进入发送动作。</source>
        <translation>该条建议已经被驳回，这里保留完整追溯信息，但不会再次进入发送动作。</translation>
    </message>
    <message>
        <source>当前展示的是最近执行记录详情，只有待审核建议才允许继续采纳发送。</source>
        <translation>当前展示的是最近执行记录详情，只有待审核建议才允许继续采纳发送。</translation>
    </message>
    <message>
        <source>已发送，禁止重复发送</source>
        <translation>已发送，禁止重复发送</translation>
    </message>
    <message>
        <source>失败记录，仅供查看</source>
        <translation>失败记录，仅供查看</translation>
    </message>
    <message>
        <source>拟人延迟发送中</source>
        <translation>拟人延迟发送中</translation>
    </message>
    <message>
        <source>服务端发送中</source>
        <translation>服务端发送中</translation>
    </message>
    <message>
        <source>已驳回记录</source>
        <translation>已驳回记录</translation>
    </message>
    <message>
        <source>当前记录不可操作</source>
        <translation>当前记录不可操作</translation>
    </message>
    <message>
        <source>这条回复已经完成发送，当前面板只保留详情查看能力。</source>
        <translation>这条回复已经完成发送，当前面板只保留详情查看能力。</translation>
    </message>
    <message>
        <source>请先查看失败原因。当前面板不支持直接重放这条历史记录。</source>
        <translation>请先查看失败原因。当前面板不支持直接重放这条历史记录。</translation>
    </message>
    <message>
        <source>服务端正在按拟人节奏处理这条回复，不需要再次点击发送。</source>
        <translation>服务端正在按拟人节奏处理这条回复，不需要再次点击发送。</translation>
    </message>
    <message>
        <source>这条回复已经进入发送流程，请等待服务端完成。</source>
        <translation>这条回复已经进入发送流程，请等待服务端完成。</translation>
    </message>
    <message>
        <source>该条建议已经被驳回，因此这里只做审计留痕展示。</source>
        <translation>该条建议已经被驳回，因此这里只做审计留痕展示。</translation>
    </message>
    <message>
        <source>只有待审核建议才会开放驳回和采纳发送按钮。</source>
        <translation>只有待审核建议才会开放驳回和采纳发送按钮。</translation>
    </message>
    <message>
        <source>会话 %1</source>
        <translation>会话 %1</translation>
    </message>
    <message>
        <source>当前会话</source>
        <translation>当前会话</translation>
    </message>
    <message>
        <source>计划发送：%1，延迟 %2 秒</source>
        <translation>计划发送：%1，延迟 %2 秒</translation>
    </message>
    <message>
        <source>计划发送：%1</source>
        <translation>计划发送：%1</translation>
    </message>
    <message>
        <source>计划时间 %1</source>
        <translation>计划时间 %1</translation>
    </message>
</context>
</TS>

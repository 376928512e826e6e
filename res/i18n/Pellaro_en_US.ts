<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="zh_CN">
    <context>
        <name>App</name>
        <message>
            <source>中文</source>
            <translation>Chinese</translation>
        </message>
        <message>
            <source>英语</source>
            <translation>English</translation>
        </message>
        <message>
            <source>广东话</source>
            <translation>Cantonese</translation>
        </message>
        <message>
            <source>上海话</source>
            <translation>Shanghainese</translation>
        </message>
        <message>
            <source>闽南话</source>
            <translation>Minnanese</translation>
        </message>
        <message>
            <source>俄语</source>
            <translation>Russian</translation>
        </message>
        <message>
            <source>日语</source>
            <translation>Japanese</translation>
        </message>
        <message>
            <source>韩语</source>
            <translation>Korean</translation>
        </message>
        <message>
            <source>泰语</source>
            <translation>Thai</translation>
        </message>
        <message>
            <source>越南语</source>
            <translation>Vietnamese</translation>
        </message>
        <message>
            <source>未知错误</source>
            <translation>Unknown Error</translation>
        </message>
        <message>
            <source>Url参数错误</source>
            <translation>Invalid URL Parameter</translation>
        </message>
        <message>
            <source>请求参数错误</source>
            <translation>Invalid Request Parameter</translation>
        </message>
        <message>
            <source>设备不存在</source>
            <translation>Device Not Found</translation>
        </message>
        <message>
            <source>数据库错误</source>
            <translation>Database Error</translation>
        </message>
        <message>
            <source>用户不存在</source>
            <translation>User Not Found</translation>
        </message>
        <message>
            <source>用户已经存在</source>
            <translation>User Already Exists</translation>
        </message>
        <message>
            <source>短信验证码无效</source>
            <translation>Invalid SMS Verification Code</translation>
        </message>
        <message>
            <source>手机号不存在</source>
            <translation>The mobile phone number does not exist</translation>
        </message>
        <message>
            <source>手机号已注册</source>
            <translation>The mobile phone number has been registered</translation>
        </message>
        <message>
            <source>Email不存在</source>
            <translation>The email does not exist</translation>
        </message>
        <message>
            <source>Email已注册</source>
            <translation>The email has been registered</translation>
        </message>
        <message>
            <source>图形验证码不正确</source>
            <translation>The graphic verification code is incorrect</translation>
        </message>
        <message>
            <source>短信验证码不正确</source>
            <translation>The SMS verification code is incorrect</translation>
        </message>
        <message>
            <source>该App标题已存在</source>
            <translation>The app title already exists.</translation>
        </message>
        <message>
            <source>该用户新增加的App数量已超过系统限制</source>
            <translation>The number of newly added apps for this user has exceeded the system limit.</translation>
        </message>
        <message>
            <source>网络错误</source>
            <translation>Network Error</translation>
        </message>
        <message>
            <source>解析错误</source>
            <translation>Parsing Error</translation>
        </message>
        <message>
            <source>数据错误</source>
            <translation>Data Error</translation>
        </message>
        <message>
            <source>解密错误</source>
            <translation>Decryption Error</translation>
        </message>
        <message>
            <source>下载错误</source>
            <translation>Download Error</translation>
        </message>
        <message>
            <source>验权错误</source>
            <translation>Auth Error</translation>
        </message>
    </context>
    <context>
        <name>AppBar</name>
        <message>
            <source>Unpin</source>
            <translation>Unpin</translation>
        </message>
        <message>
            <source>Pin on top</source>
            <translation>Pin on top</translation>
        </message>
    </context>
    <context>
        <name>CopyableText</name>
        <message>
            <source>Cut</source>
            <translation>Cut</translation>
        </message>
        <message>
            <source>Copy</source>
            <translation>Copy</translation>
        </message>
        <message>
            <source>Paste</source>
            <translation>Paste</translation>
        </message>
        <message>
            <source>Undo</source>
            <translation>Undo</translation>
        </message>
        <message>
            <source>Select All</source>
            <translation>Select All</translation>
        </message>
    </context>
    <context>
        <name>EditUrlDialog</name>
        <message>
            <source>弹出网页</source>
            <translation>Popup Web</translation>
        </message>
        <message>
            <source>弹出应用</source>
            <translation>Popup App</translation>
        </message>
        <message>
            <source>名称</source>
            <translation>Name</translation>
        </message>
        <message>
            <source>请输入名称</source>
            <translation>Please name</translation>
        </message>
        <message>
            <source>网址</source>
            <translation>Url</translation>
        </message>
        <message>
            <source>应用</source>
            <translation>App</translation>
        </message>
        <message>
            <source>请输入网址</source>
            <translation>Please web url</translation>
        </message>
        <message>
            <source>请输入应用地址</source>
            <translation>Please app path</translation>
        </message>
        <message>
            <source>重置</source>
            <translation>Reset</translation>
        </message>
        <message>
            <source>确认</source>
            <translation>Confirm</translation>
        </message>
        <message>
            <source>我的收藏</source>
            <translation>My Favorite</translation>
        </message>
        <message>
            <source>已安装的桌面快捷方式</source>
            <translation>Installed desktop shortcuts</translation>
        </message>
        <message>
            <source>此功能需要登录</source>
            <translation>Login to Use</translation>
        </message>
    </context>
    <context>
        <name>MainScreen</name>
        <message>
            <source>欢迎使用 Pellaro AI 语音鼠标</source>
            <translation>Welcome to the Pellaro AI voice mouse</translation>
        </message>
        <message>
            <source>版本 %1</source>
            <translation>Version %1</translation>
        </message>
        <message>
            <source>系统未授权完整权限，部分功能可能无法使用！</source>
            <translation>The system has not been authorized for full permissions, so some functions may not be available!</translation>
        </message>
        <message>
            <source>立即授权</source>
            <translation>Authorize immediately.</translation>
        </message>
    </context>
    <context>
        <name>MainAppBar</name>
        <message>
            <source>AI智能语音鼠标</source>
            <translation>AI Smart Voice Mouse</translation>
        </message>
        <message>
            <source>取消置顶</source>
            <translation>Sticky on Top cancelled</translation>
        </message>
        <message>
            <source>置顶</source>
            <translation>Sticky on Top</translation>
        </message>
        <message>
            <source>最小化</source>
            <translation>Minimize</translation>
        </message>
        <message>
            <source>关闭</source>
            <translation>Close</translation>
        </message>
    </context>
    <context>
        <name>MainSidePane</name>
        <message>
            <source>鼠标设置</source>
            <translation>Mouse</translation>
        </message>
        <message>
            <source>智能设置</source>
            <translation>Ai Setting</translation>
        </message>
        <message>
            <source>软件设置</source>
            <translation>Soft Setting</translation>
        </message>
        <message>
            <source>我的菜园</source>
            <translation>My Garden</translation>
        </message>
        <message>
            <source>已连接</source>
            <translation>Connected</translation>
        </message>
        <message>
            <source>未连接</source>
            <translation>Not connected</translation>
        </message>
    </context>
    <context>
        <name>MainErrors</name>
        <message>
            <source>未知错误</source>
            <translation>Unknown Error</translation>
        </message>
        <message>
            <source>提示</source>
            <translation>Prompt</translation>
        </message>
    </context>
    <context>
        <name>MainPrompts</name>
        <message>
            <source>该功能只对注册用户开放，请去注册账号，初始注册用户送 500个银豆哦!</source>
            <translation>This feature is only available to registered users. Please register an account—new users will receive 500 silver beans as a welcome gift!</translation>
        </message>
        <message>
            <source>任务信息</source>
            <translation>Task info</translation>
        </message>
        <message>
            <source>恭喜你获得了</source>
            <translation>Congratulations on winning </translation>
        </message>
        <message>
            <source>个银豆</source>
            <translation> silver beans.</translation>
        </message>
        <message>
            <source>不需要奖励</source>
            <translation>No need for rewards.</translation>
        </message>
        <message>
            <source>已经获得了奖励</source>
            <translation>The reward has been received.</translation>
        </message>
        <message>
            <source>还没账号？去注册</source>
            <translation>Sign up</translation>
        </message>
        <message>
            <source>提示</source>
            <translation>Prompt</translation>
        </message>
        <message>
            <source>确定</source>
            <translation>Confirm</translation>
        </message>
    </context>
    <context>
        <name>MainWindow</name>
        <message>
            <source>打开主页</source>
            <translation>Open Tobrin</translation>
        </message>
        <message>
            <source>检查更新</source>
            <translation>Check Update</translation>
        </message>
        <message>
            <source>开机自动启动</source>
            <translation>Auto-start on boot</translation>
        </message>
        <message>
            <source>退出</source>
            <translation>Quit</translation>
        </message>
    </context>
    <context>
        <name>Page_ai</name>
        <message>
            <source>(None)</source>
            <translation>(None)</translation>
        </message>
        <message>
            <source>提示：</source>
            <translation>Prompt:</translation>
        </message>
        <message>
            <source>快捷键已被注册</source>
            <translation>The shortcut key has been registered</translation>
        </message>
        <message>
            <source>Ai功能</source>
            <translation>Ai function</translation>
        </message>
        <message>
            <source>【单击Ai键】</source>
            <translation> [Click the Ai key]</translation>
        </message>
        <message>
            <source>一键网页</source>
            <translation>To web</translation>
        </message>
        <message>
            <source>一键应用</source>
            <translation>To app</translation>
        </message>
        <message>
            <source>弹出网页：</source>
            <translation>Pop up the home page:</translation>
        </message>
        <message>
            <source>编辑</source>
            <translation>Edit</translation>
        </message>
        <message>
            <source>弹出应用：</source>
            <translation>Pop up the home app:</translation>
        </message>
        <message>
            <source>语音功能</source>
            <translation>Voice function</translation>
        </message>
        <message>
            <source>【长按Ai键】</source>
            <translation> [Long press the Ai key]</translation>
        </message>
        <message>
            <source>语音打字</source>
            <translation>Typing</translation>
        </message>
        <message>
            <source>语音翻译</source>
            <translation>Translation</translation>
        </message>
        <message>
            <source>语音搜索</source>
            <translation>Search</translation>
        </message>
        <message>
            <source>识别语种：</source>
            <translation>Recognition language:</translation>
        </message>
        <message>
            <source>标点符号</source>
            <translation>Punctuation marks</translation>
        </message>
        <message>
            <source>翻译语种：</source>
            <translation>Translation language:</translation>
        </message>
        <message>
            <source>搜索引擎：</source>
            <translation>Search engine:</translation>
        </message>
        <message>
            <source>Baidu</source>
            <translation>Baidu</translation>
        </message>
        <message>
            <source>Bing</source>
            <translation>Bing</translation>
        </message>
        <message>
            <source>Google</source>
            <translation>Google</translation>
        </message>
        <message>
            <source>划词翻译</source>
            <translation>Word selection translation</translation>
        </message>
        <message>
            <source>截图翻译</source>
            <translation>Screenshot translation</translation>
        </message>
        <message>
            <source>快捷键：</source>
            <translation>Shortcut key:</translation>
        </message>
    </context>
    <context>
        <name>QHotkey</name>
        <message>
            <source>Failed to register %1. Error: %2</source>
            <translation>Failed to register %1. Error: %2</translation>
        </message>
    </context>
    <context>
        <name>ShortcutPickerButton</name>
        <message>
            <source>激活快捷键</source>
            <translation>Activate the Shortcut</translation>
        </message>
        <message>
            <source>按下组合键以更改此快捷键</source>
            <translation>Press the key combination to change the shortcut</translation>
        </message>
        <message>
            <source>确认</source>
            <translation>Confirm</translation>
        </message>
        <message>
            <source>重置</source>
            <translation>Reset</translation>
        </message>
    </context>
    <context>
        <name>IatScreen</name>
        <message>
            <source>已放入剪贴板</source>
            <translation>Copied to clipboard</translation>
        </message>
    </context>
    <context>
        <name>IatWindow</name>
        <message>
            <source>正在连接...</source>
            <translation>Connecting...</translation>
        </message>
        <message>
            <source>请说话...</source>
            <translation>Please speak...</translation>
        </message>
    </context>
    <context>
        <name>Page_dev</name>
        <message>
            <source>设备信息</source>
            <translation>Device information</translation>
        </message>
        <message>
            <source>机器编号：</source>
            <translation>Machine number:</translation>
        </message>
        <message>
            <source>固件版本：</source>
            <translation>Firmware version:</translation>
        </message>
        <message>
            <source>灵敏度</source>
            <translation>Sensitivity</translation>
        </message>
    </context>
    <context>
        <name>PromptDialog</name>
        <message>
            <source>提示</source>
            <translation>Prompt</translation>
        </message>
    </context>
    <context>
        <name>MacPermissionScreen</name>
        <message>
            <source>辅助功能</source>
            <translation>Accessibility</translation>
        </message>
        <message>
            <source>用于语音打字和文字输入</source>
            <translation>For voice typing and text input</translation>
        </message>
        <message>
            <source>语音打字通过模拟粘贴输入文字，需要带 XTest 扩展的 X11 会话。请在登录界面选择 X11（Xorg）会话。</source>
            <translation>Voice typing enters text by a simulated paste, which needs an X11 session with the XTest extension. Choose an X11 (Xorg) session at the login screen.</translation>
        </message>
        <message>
            <source>蓝牙</source>
            <translation>Bluetooth</translation>
        </message>
        <message>
            <source>用于检查鼠标的连接状态</source>
            <translation>For checking mouse connection status</translation>
        </message>
        <message>
            <source>查看鼠标的蓝牙状态需要系统总线上的 BlueZ 服务。请安装 bluez 软件包并启动 bluetooth 服务。</source>
            <translation>The mouse's Bluetooth state needs the BlueZ service on the system bus. Install the bluez package and start the bluetooth service.</translation>
        </message>
        <message>
            <source>屏幕录制</source>
            <translation>Screen Recording</translation>
        </message>
        <message>
            <source>用于截图翻译</source>
            <translation>For screenshot translation</translation>
        </message>
        <message>
            <source>截图翻译需要 X11 屏幕抓取。请在登录界面选择 X11（Xorg）会话。</source>
            <translation>Screenshot translation needs an X11 screen grab. Choose an X11 (Xorg) session at the login screen.</translation>
        </message>
        <message>
            <source>%1：已可用。</source>
            <translation>%1: available.</translation>
        </message>
        <message>
            <source>请授权Pellaro所需要的权限，以使用听写翻译等功能。</source>
            <translation>Please authorize the required permissions for Pellaro to use functions such as dictation and translation.</translation>
        </message>
        <message>
            <source>（这是示意图）</source>
            <translation>(This is a diagram)</translation>
        </message>
        <message>
            <source>添加</source>
            <translation>Add</translation>
        </message>
    </context>
    <context>
        <name>MacPermissionWindow</name>
        <message>
            <source>权限管理</source>
            <translation>Permission Management</translation>
        </message>
    </context>
    <context>
        <name>Page_soft</name>
        <message>
            <source>软件设置</source>
            <translation>Soft Setting</translation>
        </message>
        <message>
            <source>载入中</source>
            <translation>Loading</translation>
        </message>
        <message>
            <source>已载入</source>
            <translation>Loaded</translation>
        </message>
        <message>
            <source>开始中</source>
            <translation>Starting</translation>
        </message>
        <message>
            <source>录制中</source>
            <translation>Recording</translation>
        </message>
        <message>
            <source>已暂停</source>
            <translation>Paused</translation>
        </message>
        <message>
            <source>完成</source>
            <translation>Finalizing</translation>
        </message>
        <message>
            <source>没有可用的音频输入设备！</source>
            <translation>No available audio input devices!</translation>
        </message>
        <message>
            <source>没有找到pellaro麦克风！</source>
            <translation>Pellaro microphone not found!</translation>
        </message>
        <message>
            <source>无法开始录制！</source>
            <translation>The recording could not start!</translation>
        </message>
        <message>
            <source>系统设置</source>
            <translation>System Setting</translation>
        </message>
        <message>
            <source>语言:</source>
            <translation>Language:</translation>
        </message>
        <message>
            <source>主题:</source>
            <translation>Theme:</translation>
        </message>
        <message>
            <source>浅色</source>
            <translation>Light</translation>
        </message>
        <message>
            <source>软件版本</source>
            <translation>Software Version</translation>
        </message>
        <message>
            <source>Version：</source>
            <translation>Version:</translation>
        </message>
        <message>
            <source>检查更新</source>
            <translation>Check Update</translation>
        </message>
        <message>
            <source>声卡模式</source>
            <translation>Audio card mode</translation>
        </message>
        <message>
            <source> （开启声卡模式，语音打字等功能将不可用）</source>
            <translation>Sound card mode enabled: Voice typing and other functions unavailable.</translation>
        </message>
        <message>
            <source>麦克风：</source>
            <translation>Microphone：</translation>
        </message>
        <message>
            <source>结束录制</source>
            <translation>Stop Record</translation>
        </message>
        <message>
            <source>开始录制</source>
            <translation>Start Record</translation>
        </message>
    </context>
    <context>
        <name>PermissionBar</name>
        <message>
            <source>系统未授权完整权限，部分功能可能无法使用！</source>
            <translation>The system has not been authorized for full permissions, so some functions may not be available!</translation>
        </message>
        <message>
            <source>立即授权</source>
            <translation>Authorize immediately.</translation>
        </message>
    </context>
    <context>
        <name>UpdateDialog</name>
        <message>
            <source>软件更新</source>
            <translation>Software Update</translation>
        </message>
        <message>
            <source>正在验证：</source>
            <translation>Verifying:</translation>
        </message>
        <message>
            <source>验证成功，安装包已保存在：%1，正在打开所在文件夹。</source>
            <translation>Verification successful. The installer has been saved to %1; opening its folder. Please install it from there.</translation>
        </message>
        <message>
            <source>下载错误：</source>
            <translation>Download Error:</translation>
        </message>
        <message>
            <source>当前为最新版本！不需要更新！</source>
            <translation>Current version is up to date! No update needed!</translation>
        </message>
        <message>
            <source>检测到新版本！</source>
            <translation>New version detected!</translation>
        </message>
        <message>
            <source>版本号：</source>
            <translation>Version:</translation>
        </message>
        <message>
            <source>更新说明：</source>
            <translation>Update Notes:</translation>
        </message>
        <message>
            <source>下载中：</source>
            <translation>Downloading:</translation>
        </message>
        <message>
            <source>更新</source>
            <translation>Update</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
    </context>
    <context>
        <name>OcrScreen</name>
        <message>
            <source>ocr 文本：</source>
            <translation>OCR text:</translation>
        </message>
        <message>
            <source>翻译：</source>
            <translation>Translation:</translation>
        </message>
        <message>
            <source>未识别到文字</source>
            <translation>No text recognized</translation>
        </message>
    </context>
    <context>
        <name>ScreenshotWindow</name>
        <message>
            <source>保存图片到剪贴板</source>
            <translation>Save the image to the clipboard</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
        <message>
            <source>&lt;font color='#1161EA'&gt;按下&lt;/font&gt;鼠标，&lt;font color='#1161EA'&gt;拖动后选取&lt;/font&gt;图像区域，&lt;font color='#1161EA'&gt;Esc键&lt;/font&gt;退出</source>
            <translation>&lt;font color='#1161EA'&gt;Press&lt;/font&gt; the mouse button, then &lt;font color='#1161EA'&gt;drag to select&lt;/font&gt; the image area. Use the &lt;font color='#1161EA'&gt;Esc key&lt;/font&gt; to exit.</translation>
        </message>
    </context>
    <context>
        <name>TranslateButton</name>
        <message>
            <source>翻译</source>
            <translation>Translation</translation>
        </message>
    </context>
    <context>
        <name>CourseCard</name>
        <message>
            <source>视频数</source>
            <translation>Video Count</translation>
        </message>
        <message>
            <source>访问数</source>
            <translation>Views</translation>
        </message>
    </context>
    <context>
        <name>FavoriteAddEditDialog</name>
        <message>
            <source>标题字数需小于50</source>
            <translation>The title's character count must be less than 50.</translation>
        </message>
        <message>
            <source>url格式错误，例：</source>
            <translation>Invalid URL format. Example: </translation>
        </message>
        <message>
            <source>url地址长度需小于200</source>
            <translation>The URL character length must be less than 200 characters.</translation>
        </message>
        <message>
            <source>简介长度需小于200</source>
            <translation>The character length of the details must be less than 200 characters.</translation>
        </message>
        <message>
            <source>新增收藏</source>
            <translation>Add New Favorite</translation>
        </message>
        <message>
            <source>标题</source>
            <translation>Title</translation>
        </message>
        <message>
            <source>请输入标题</source>
            <translation>Please enter title</translation>
        </message>
        <message>
            <source>Url</source>
            <translation>Url</translation>
        </message>
        <message>
            <source>请输入Url地址</source>
            <translation>Please enter url addr</translation>
        </message>
        <message>
            <source>简介</source>
            <translation>Details</translation>
        </message>
        <message>
            <source>请输入简介</source>
            <translation>Please enter details</translation>
        </message>
        <message>
            <source>立即添加</source>
            <translation>Create</translation>
        </message>
    </context>
    <context>
        <name>GardenButton</name>
        <message>
            <source>新建</source>
            <translation>Create</translation>
        </message>
        <message>
            <source>视频列表（访问数/视频数）</source>
            <translation>Video List (Views/Video Count)</translation>
        </message>
        <message>
            <source>删除</source>
            <translation>Delete</translation>
        </message>
        <message>
            <source>收藏</source>
            <translation>Favorite</translation>
        </message>
    </context>
    <context>
        <name>LoginDialog</name>
        <message>
            <source>手机快速登录</source>
            <translation>Phone Login</translation>
        </message>
        <message>
            <source>账号密码登录</source>
            <translation>Account Login</translation>
        </message>
        <message>
            <source>手机验证码</source>
            <translation>SMS code</translation>
        </message>
        <message>
            <source>请输入手机验证码</source>
            <translation>Please enter SMS code</translation>
        </message>
        <message>
            <source>登录</source>
            <translation>Login</translation>
        </message>
        <message>
            <source>用户名</source>
            <translation>Username</translation>
        </message>
        <message>
            <source>请输入用户名</source>
            <translation>Please enter username</translation>
        </message>
        <message>
            <source>密码</source>
            <translation>Password</translation>
        </message>
        <message>
            <source>请输入密码</source>
            <translation>Please enter passwrod</translation>
        </message>
        <message>
            <source>没有账号？</source>
            <translation>No account yet?</translation>
        </message>
        <message>
            <source>去注册</source>
            <translation>Sign up</translation>
        </message>
    </context>
    <context>
        <name>Page_garden</name>
        <message>
            <source>我的收藏</source>
            <translation>My Favorite</translation>
        </message>
        <message>
            <source>【你自己喜爱的应用，由你做主】</source>
            <translation>【Your favorite applications are up to you to decide】</translation>
        </message>
        <message>
            <source>推荐应用</source>
            <translation>Recommended App</translation>
        </message>
        <message>
            <source>扫码学习</source>
            <translation>Scan to learn</translation>
        </message>
    </context>
    <context>
        <name>PrizeDialog</name>
        <message>
            <source>加油站</source>
            <translation>Gas Station</translation>
        </message>
        <message>
            <source>你的算力豆数不足了，需要进行加油。请参与抽奖，获取免费的银豆，每日仅限一次哦！</source>
            <translation>Your computing power beans are insufficient and need to be replenished. Please participate in the lucky draw to get free silver beans. It's limited to once a day!</translation>
        </message>
        <message>
            <source>抽奖</source>
            <translation>Lottery</translation>
        </message>
        <message>
            <source>取消</source>
            <translation>Cancel</translation>
        </message>
    </context>
    <context>
        <name>RegisterDialog</name>
        <message>
            <source>短信验证码</source>
            <translation>Sms code</translation>
        </message>
        <message>
            <source>请输入短信验证码</source>
            <translation>Please enter sms code</translation>
        </message>
        <message>
            <source>用户名</source>
            <translation>Username</translation>
        </message>
        <message>
            <source>请输入用户名</source>
            <translation>Please enter username</translation>
        </message>
        <message>
            <source>用户名格式错误：必须以字母开头，长度3-30位，只能包含字母、数字或下划线</source>
            <translation>Username format invalid: must start with a letter, 3-30 characters, only letters, digits or underscores</translation>
        </message>
        <message>
            <source>昵称</source>
            <translation>Nickname</translation>
        </message>
        <message>
            <source>请输入昵称</source>
            <translation>Please enter nickname</translation>
        </message>
        <message>
            <source>性别</source>
            <translation>Gender</translation>
        </message>
        <message>
            <source>男</source>
            <translation>Male</translation>
        </message>
        <message>
            <source>女</source>
            <translation>Female</translation>
        </message>
        <message>
            <source>登录密码</source>
            <translation>Password</translation>
        </message>
        <message>
            <source>请输入登录密码</source>
            <translation>Please enter login password</translation>
        </message>
        <message>
            <source>密码格式错误：不少于8位，必须由数字、字母、特殊字符组成</source>
            <translation>Password format invalid.(≥8 chars, includes number, letter, special char)</translation>
        </message>
        <message>
            <source>确认密码</source>
            <translation>Confirm Password</translation>
        </message>
        <message>
            <source>请再次输入密码</source>
            <translation>Please re-enter your password</translation>
        </message>
        <message>
            <source>两次输入的密码不一致</source>
            <translation>The two entered passwords do not match</translation>
        </message>
        <message>
            <source>立即注册</source>
            <translation>Create Account</translation>
        </message>
    </context>
    <context>
        <name>PhoneVerification</name>
        <message>
            <source>手机号码</source>
            <translation>Phone</translation>
        </message>
        <message>
            <source>请输入手机号</source>
            <translation>Please enter phone number</translation>
        </message>
        <message>
            <source>手机号格式错误！</source>
            <translation>Invalid phone number format</translation>
        </message>
        <message>
            <source>图形验证码</source>
            <translation>Img code</translation>
        </message>
        <message>
            <source>请输入图形验证码</source>
            <translation>Please enter image code</translation>
        </message>
        <message>
            <source>获取图形码</source>
            <translation>Get</translation>
        </message>
    </context>
    <context>
        <name>SmsCountdown</name>
        <message>
            <source>获取验证码</source>
            <translation>Get</translation>
        </message>
    </context>
    <context>
        <name>UserInfoDialog</name>
        <message>
            <source>男</source>
            <translation>M</translation>
        </message>
        <message>
            <source>女</source>
            <translation>F</translation>
        </message>
        <message>
            <source>金豆</source>
            <translation>Gold</translation>
        </message>
        <message>
            <source>银豆</source>
            <translation>Silver</translation>
        </message>
        <message>
            <source>修改资料</source>
            <translation>Edit Profile</translation>
        </message>
        <message>
            <source>退出登录</source>
            <translation>Sign Out</translation>
        </message>
    </context>
    <context>
        <name>UserInfoModifyDialog</name>
        <message>
            <source>个人资料修改</source>
            <translation>Profile Information</translation>
        </message>
        <message>
            <source>用户名：</source>
            <translation>Account: </translation>
        </message>
        <message>
            <source>请输入用户名</source>
            <translation>Please enter username</translation>
        </message>
        <message>
            <source>性别：</source>
            <translation>Gender: </translation>
        </message>
        <message>
            <source>手机号：</source>
            <translation>Phone number: </translation>
        </message>
        <message>
            <source>请输入手机号</source>
            <translation>Please enter phone number</translation>
        </message>
        <message>
            <source>用户昵称：</source>
            <translation>Nickname: </translation>
        </message>
        <message>
            <source>请输入用户昵称</source>
            <translation>Please enter your nickname</translation>
        </message>
        <message>
            <source>男</source>
            <translation>Male</translation>
        </message>
        <message>
            <source>女</source>
            <translation>Female</translation>
        </message>
        <message>
            <source>确认修改</source>
            <translation>Edit Profile</translation>
        </message>
    </context>
    <context>
        <name>VideoListDialog</name>
        <message>
            <source>视频列表</source>
            <translation>Video List</translation>
        </message>
        <message>
            <source>来源：</source>
            <translation>Source: </translation>
        </message>
    </context>
</TS>
